# The two commands a player or developer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20

.PHONY: run test bench shots fuzz deps clean

deps:
	@./scripts/install-deps

run: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target drivingschool
	./build/release/src/app/drivingschool

test: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	./scripts/run-benchmarks build/release

# Every screen of the game as a PNG in build/shots/ (under a private Xvfb when there is no display).
shots: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target drivingschool
	./scripts/make-shots build/release/src/app/drivingschool build/shots

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	./scripts/run-fuzzers build/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
