# shellcheck shell=bash
# What the start-up reports for the tests' configuration file with three problems (the upload
# key misspelled "acess_key", a support address without a scheme, a CA file that does not
# exist), on both hosts. Sourced; expects fail().
expect_startup_problems() { # STDERR_FILE
  local problem
  for problem in "missing required setting \[upload\] access_key" \
    "setting \[support\] base_url .* is not an http or https address" \
    "setting \[tls\] extra_ca_file .* names a file that does not exist" \
    "unknown setting \[upload\] acess_key .*: did you mean \[upload\] access_key?"; do
    grep -q "$problem" "$1" || fail "not named: $problem in $(cat "$1")"
  done
}
