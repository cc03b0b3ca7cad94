#!/usr/bin/env bash
# The library's folders include one way: jni -> effect -> render -> model -> base. The one
# header read from above is effect/PaperEffect.h, the record whose methods model/ and
# render/ define. Any other include of a higher folder fails here.
# Usage: check_includes.sh <source root>
set -euo pipefail
cd "$1"
declare -A below=(
  [base]=""
  [model]="base"
  [render]="base model"
  [effect]="base model render"
  [jni]="base model render effect"
)
bad=0
for folder in "${!below[@]}"; do
  while IFS=: read -r file header; do
    target=${header%%/*}
    [ "$target" = "$folder" ] && continue
    [ "$header" = "effect/PaperEffect.h" ] && [ "$folder" != base ] && continue
    if [[ " ${below[$folder]} " != *" $target "* ]]; then
      echo "$file includes $header: $folder/ may include only ${below[$folder]:-nothing of the project}"
      bad=1
    fi
  done < <(grep -oE '#include "[a-z]+/[A-Za-z0-9_]+\.h"' -r "$folder" --include='*.cpp' --include='*.h' \
             | sed 's/#include "//; s/"$//')
done
exit $bad
