-- Settings.
local M = {}
--[[ a long comment
     over lines ]]
function M.setup(opts)
  local text = [[a long string
with if and end]]
  if opts == nil then return 0x10 end
  print('done', "ok", #text)
end
return M
