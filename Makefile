# The two entry points of a fresh Debian 12 machine:
#   make run    set up, build and run the game (commands are read from the terminal)
#   make test   set up, build and pass every test, also under clang's address and UB
#               sanitizers (with the fuzz targets), and the threaded tests under its
#               ThreadSanitizer
# One compile job per core, but no more than one per 2 GiB of memory: the heaviest test files
# (networking, JSON, mocks) take well over a gigabyte each under the sanitizers.
JOBS ?= $(shell n=$$(nproc); m=$$(awk '/MemTotal/ {print int($$2 / 2097152)}' /proc/meminfo); \
        [ "$$m" -lt 1 ] && m=1; [ "$$m" -lt "$$n" ] && n=$$m; echo $$n)
BUILD ?= build
SAN_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
CLANGXX ?= clang++

.PHONY: run test setup build build-sanitize build-tsan test-main test-sanitize test-tsan format \
        format-check bench clean

setup:
	@bash scripts/setup.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@echo "rotamint: type script commands (wait 8, buttons, click PATH, status ...); help lists them; Ctrl-D ends."
	$(BUILD)/app/rotamint run --realtime --script -

# The test command builds the project's own sources with warnings as errors, has the data
# doctor check the shipped data, then runs every test case.
test-main: setup $(BUILD)/build.ninja
	cmake -S . -B $(BUILD) -DROTAMINT_WERROR=ON > /dev/null
	cmake --build $(BUILD) -j $(JOBS)
	$(BUILD)/app/rotamint check-data --data data
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The checked builds are clang's: its sanitizers see what GCC's miss (types of anonymous
# namespaces that share a name), and only it has libFuzzer. A folder configured earlier with
# another compiler is made afresh.
SAN_FLAGS = -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DROTAMINT_BENCH=OFF \
    -DROTAMINT_WERROR=ON
define clang_folder
	@if [ -f $(1)/CMakeCache.txt ] && \
	    ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang' $(1)/CMakeCache.txt; then rm -rf $(1); fi
	@[ -f $(1)/build.ninja ] || cmake -S . -B $(1) -G Ninja -DCMAKE_CXX_COMPILER=$(CLANGXX) \
	    $(SAN_FLAGS) $(2)
endef

build-sanitize: setup
	$(call clang_folder,$(SAN_BUILD),-DROTAMINT_SANITIZE=ON -DROTAMINT_FUZZ=ON)
	cmake --build $(SAN_BUILD) -j $(JOBS)

test-sanitize: build-sanitize
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

build-tsan: setup
	$(call clang_folder,$(TSAN_BUILD),-DROTAMINT_TSAN=ON)
	cmake --build $(TSAN_BUILD) -j $(JOBS)

test-tsan: build-tsan
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/tsan.supp \
	    ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS)

test: format-check test-main test-sanitize test-tsan

format:
	@bash scripts/format.sh

format-check:
	@bash scripts/format.sh --check

bench: build
	@for b in $(BUILD)/bench/*_bench; do $$b; done

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(TSAN_BUILD)
