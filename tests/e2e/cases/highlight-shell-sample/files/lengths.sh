#!/bin/sh
# Lengths of variables are no comments.
name=vux
echo ${#name} letters # a comment
echo "$# args" ${name#v} ${name%x}
if [ ${#1} -gt 3 ]; then exit 1; fi
