#!/bin/sh
# Lists every place outside protocol/models/ that tells the pager models apart with a switch (a
# `case PagerModel::` label, or a switch on a model or pager value) and fails if there is one: such
# code asks the model's descriptor (protocol/PagerModelDescriptor.h) instead.
# Usage: sh scripts/model-switches.sh [source folder]
cd "${1:-.}" || exit 2
hits=$(grep -rnE --include='*.cpp' --include='*.h' \
    'case[[:space:]]+PagerModel::|switch[[:space:]]*\([^)]*([Mm]odel|[Pp]ager)[[:space:]]*\)' \
    protocol device session ui app cli sim fuzz bench | grep -v '^protocol/models/')
if [ -n "$hits" ]; then
    echo "A switch on the pager model outside protocol/models/:"
    echo "$hits"
    exit 1
fi
echo "No switch on the pager model outside protocol/models/."
