# The two commands of the README. Both install what is missing first, then
# build incrementally, so running them again is cheap. What is configured,
# built and tested lives in CMakePresets.json, as workflow presets.
#   make run [FILE=path]   build and start the window (on FILE, if given)
#   make test              check the formatting, then build and pass every test, as CI does

JOBS ?= $(shell nproc)
FILE ?=
# How many compilers and tests the workflows run at once.
WORKFLOW = CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) CTEST_PARALLEL_LEVEL=$(JOBS) cmake --workflow --preset

.PHONY: run test deps test-deps check-format fuzz-smoke

run: deps
	$(WORKFLOW) run
	build/run/app/tarvolin $(if $(FILE),"$(FILE)")

# The formatting first, so a slip fails in seconds rather than after the builds.
test: test-deps check-format
	$(WORKFLOW) ci
	$(WORKFLOW) sanitize

deps:
	tools/install-deps.sh run

test-deps:
	tools/install-deps.sh test

# Formatting is checked by formatting and failing on any difference.
check-format: test-deps
	@files=$$(git ls-files '*.cpp' '*.h'); \
	clang-format --dry-run --Werror $$files && echo "clang-format: clean"

# A bounded libFuzzer run over the whole analysis (clang, ASan + UBSan).
fuzz-smoke: test-deps
	$(WORKFLOW) fuzz
	fuzz/run.sh build/fuzz/fuzz/analyze_fuzzer 60
