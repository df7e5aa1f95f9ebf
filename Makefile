# The two commands of the project. Both install what is missing first.
JOBS ?= $(shell nproc)
BUILD ?= build

.PHONY: run test build deps deps-browser clean

deps:
	@./scripts/install-deps.sh

deps-browser:
	@./scripts/install-deps.sh --browser

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/Velmark.app/Velmark_1 $(ARGS)

test: deps-browser
	@JOBS=$(JOBS) ./scripts/test.sh

clean:
	rm -rf build build-test
