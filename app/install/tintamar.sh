#!/bin/sh
# Starts Tintamar from its bundle, found beside this launcher wherever the installation was put:
# <prefix>/bin/tintamar runs <prefix>/lib/tintamar/Tintamar.app/Contents/Linux/tintamar.
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/tintamar/Tintamar.app/Contents/Linux/tintamar" "$@"
