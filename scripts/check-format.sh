#!/usr/bin/env bash
# Fails when a C or C++ source of the repository differs from what clang-format makes of it
# (the style is .clang-format at the root). Run clang-format -i on the files it names.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$root"
git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
