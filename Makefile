# The two entry points of a fresh Debian 12 machine:
#   make run    set up, build and run the game (commands are read from the terminal)
#   make test   set up, build and pass every test, also under the address and UB sanitizers
# One compile job per core, but no more than one per 2 GiB of memory: the heaviest test files
# (networking, JSON, mocks) take well over a gigabyte each under the sanitizers.
JOBS ?= $(shell n=$$(nproc); m=$$(awk '/MemTotal/ {print int($$2 / 2097152)}' /proc/meminfo); \
        [ "$$m" -lt 1 ] && m=1; [ "$$m" -lt "$$n" ] && n=$$m; echo $$n)
BUILD ?= build
SAN_BUILD ?= build-sanitize

.PHONY: run test setup build build-sanitize test-main test-sanitize format format-check bench clean

setup:
	@bash scripts/setup.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@echo "rotamint: type script commands (wait 1, tap 540 960, screen, quit ...); Ctrl-D ends."
	$(BUILD)/app/rotamint run --realtime --script -

# The test command builds the project's own sources with warnings as errors, has the data
# doctor check the shipped data, then runs every test case.
test-main: setup $(BUILD)/build.ninja
	cmake -S . -B $(BUILD) -DROTAMINT_WERROR=ON > /dev/null
	cmake --build $(BUILD) -j $(JOBS)
	$(BUILD)/app/rotamint check-data --data data
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

$(SAN_BUILD)/build.ninja:
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DROTAMINT_SANITIZE=ON \
	    -DROTAMINT_BENCH=OFF -DROTAMINT_WERROR=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"

build-sanitize: setup $(SAN_BUILD)/build.ninja
	cmake --build $(SAN_BUILD) -j $(JOBS)

test-sanitize: build-sanitize
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

test: format-check test-main test-sanitize

format:
	@bash scripts/format.sh

format-check:
	@bash scripts/format.sh --check

bench: build
	@for b in $(BUILD)/bench/*_bench; do $$b; done

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
