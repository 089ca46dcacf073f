# The two commands of the README: `make play` and `make test`.
MAKEFLAGS += --no-print-directory
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)

.PHONY: play test deps build build-asan bench format fuzz soak

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVOR_SANITIZE=ON -DVOR_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

play: build
	./$(BUILD)/vor

test: build build-asan
	@scripts/run-tests $(BUILD) $(ASAN_BUILD)

bench: build
	@scripts/bench $(BUILD)

format:
	@clang-format -i $$(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')

fuzz: deps
	@FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz

# The soak test for an hour of game time (SOAK_SECONDS to change it); prints rounds, shots, hits
# and memory.
soak: build
	@VOR_SOAK_SECONDS=$(or $(SOAK_SECONDS),3600) tests/with-xvfb --x11 ./$(BUILD)/test_soak
