# Sourced by the checks of the manual pages and the shell completion.

# Prints each option a program's --help lists, one a line: every -x or --name
# on the lines that start with an option, without a value joined by "=".
help_options() {
  "$1" --help | grep -E '^[[:space:]]+-' | grep -oE '(^|[[:space:],(])--?[A-Za-z][-A-Za-z0-9]*' |
    sed -E 's/^[[:space:],(]//' | sort -u
}
