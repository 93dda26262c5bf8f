# Two entry points; everything else lives in scripts/ and CMake.
.PHONY: demo test build dist dist-check clean fuzz

# Seconds per fuzz target for `make fuzz` (make fuzz SECONDS=600).
SECONDS ?= 300

demo:
	bash scripts/demo.sh

test:
	bash scripts/test.sh

build:
	bash scripts/build.sh

fuzz:
	bash scripts/fuzz.sh $(SECONDS)

dist:
	bash scripts/dist.sh

dist-check:
	bash scripts/dist-check.sh

clean:
	rm -rf build out dist
