// Greets someone after a while.
import { wait } from './timer.js';
/* the names
   we know */
export async function greet(name) {
  await wait(0x10);
  return "hello " + name + '!';
}
