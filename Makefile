# The two commands of the README, `make run` and `make test`, and the checking builds beside them.
BUILD   ?= build
JOBS    ?= $(shell nproc)
PROGRAM := $(BUILD)/program
FUZZ_SECONDS ?= 60

.PHONY: run test build deps configure clean test-sanitize fuzz fuzz-run fuzz-check

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(PROGRAM)/zov-setup --first-supervisor $(PROGRAM)
	@$(PROGRAM)/ZovManager

# Every test; then the tests that skipped are listed with their reasons.
test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS); \
	  status=$$?; bash $(CURDIR)/scripts/list-skips .; exit $$status

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer, in a build folder of its own.
# strndup is not checked: the X keyboard library reads its own buffers with it past their end (the
# desktop run meets it before the console's first line); every other check stays on.
test-sanitize: deps
	@cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOV_SANITIZE=ON >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@cd build-sanitize && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_strndup=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$(CURDIR)/scripts/ubsan.supp \
	  ctest --output-on-failure -j $(JOBS); \
	  status=$$?; bash $(CURDIR)/scripts/list-skips .; exit $$status

# The fuzz targets (clang with libFuzzer), then each one run for FUZZ_SECONDS from its seeds.
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOV_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers

fuzz-run: fuzz
	@bash scripts/run-fuzzers build-fuzz/fuzz $(FUZZ_SECONDS)

# Each fuzz target once over its seeds and the inputs kept from earlier findings.
fuzz-check: fuzz
	@bash scripts/run-fuzzers build-fuzz/fuzz 0

clean:
	@rm -rf $(BUILD) build-sanitize build-fuzz
