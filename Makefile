# The two commands of the README. Both install what is missing first, then
# build incrementally, so running them again is cheap.
#   make run [FILE=path]   build and start the window (on FILE, if given)
#   make test              build and pass every test, as CI does
#   make package           build the Debian package build/package/tarvolin_<version>_<arch>.deb

JOBS ?= $(shell nproc)
FILE ?=
# The recipes read the path from the environment, so that any character in it
# reaches the program as it is.
export FILE

.PHONY: run test package deps test-deps package-deps build check-format fuzz-smoke

run: deps
	cmake --preset run >/dev/null
	cmake --build --preset run -j $(JOBS)
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  build/run/app/tarvolin $${FILE:+"$$FILE"}; \
	else \
	  echo "No display for the window (neither DISPLAY nor WAYLAND_DISPLAY is set): run this on a desktop, or under a virtual X server: xvfb-run make run FILE=...$${FILE:+; here is the analysis of $$FILE}"; \
	  if [ -n "$$FILE" ]; then build/run/cli/tarvolin-cli --long "$$FILE"; fi; \
	fi

test: test-deps
	cmake --preset ci >/dev/null
	cmake --build --preset ci -j $(JOBS)
	ctest --preset ci -j $(JOBS)
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)
	$(MAKE) --no-print-directory check-format

package: package-deps
	cmake --preset run >/dev/null
	cmake --build --preset run -j $(JOBS)
	cpack --preset deb

deps:
	tools/install-deps.sh run

test-deps:
	tools/install-deps.sh test

package-deps:
	tools/install-deps.sh package

# Formatting is checked by formatting and failing on any difference.
check-format:
	@files=$$(git ls-files '*.cpp' '*.h'); \
	clang-format --dry-run --Werror $$files && echo "clang-format: clean"

# A bounded libFuzzer run over the whole analysis (clang, ASan + UBSan).
fuzz-smoke: test-deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	fuzz/run.sh build/fuzz/fuzz/analyze_fuzzer 60
