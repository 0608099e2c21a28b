#!/usr/bin/env python3
"""Writes the benchmark's answers at about the requested sizes, in four shapes:

- tests: `test get` lists of test definitions with every field filled (about
  25 KB each, long texts);
- instant: instant-test results with one web record of many large items;
- definitions: `test get` lists of test definitions as a real account holds
  them (about 1.5 KB each: most top-level fields, sparse nested settings, many
  small objects such as {"id", "name"} lookups, short texts);
- metrics: instant-test results whose transaction steps each hold small metric
  lists (a lookup, a short name and two fractional numbers per metric).

    python3 bench/gen_answers.py schema/models.json OUT_DIR

Every model is filled from schema/models.json, so the answers exercise the
readers and writers and still decode under the strict readers (only known
keys, every required key present). Models that contain themselves are filled
one level deep. The sparse shapes come from a seeded generator, so every run
writes the same bytes.
"""
import json
import os
import random
import sys

TEST_LIST = ("MarrowlakeTarnwickRESTCommonResponseAPIResponse1"
             "MarrowlakeTarnwickRESTCommonResponseV37TestTestResponseModel")
INSTANT_RESULT = ("MarrowlakeTarnwickRESTCommonResponseAPIResponse1"
                  "MarrowlakeTarnwickRESTCommonResponseV32InstantTestInstantTestGetResponse")
WEB_RECORD_ITEM = "MarrowlakeTarnwickBellweirResponseSyntheticRecordsWebRecordItem"
TEST_MODEL = "MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel"
TRANSACTION_STEP = "MarrowlakeTarnwickRESTCommonResponseV32InstantTestRecordTransactionStepAPIModel"
METRIC_ITEM = "MarrowlakeTarnwickBellweirResponseRecordMetricItem"

SIZES = {"small": 8 * 1024, "1mb": 1 << 20, "10mb": 10 << 20, "50mb": 50 << 20}


class Filler:
    def __init__(self, models):
        self.models = {m["name"]: m for m in models}
        self.counter = 0

    def next(self):
        self.counter += 1
        return self.counter

    def scalar(self, kind, key):
        n = self.next()
        if kind == "string":
            if key.lower().endswith("url") or key in ("url", "publicLink"):
                return f"https://www.example.com/shop/catalogue/item-{n}?ref=bench&lang=en-GB"
            if "time" in key.lower() or "date" in key.lower() or "expiration" in key.lower():
                return f"2026-12-{1 + n % 28:02d}T{n % 24:02d}:{n % 60:02d}:00Z"
            return f"{key} value {n} <&>"
        if kind in ("int32", "int64"):
            return n % 100000 if kind == "int32" else 1765000000000 + n
        if kind == "bool":
            return n % 2 == 0
        if kind == "float32":
            return (n % 1000) + 0.25
        if kind == "float64":
            return (n % 100000) / 7.0
        if kind == "any":
            return {"note": f"free-form {n}", "weight": n % 97, "tags": ["a", "b"]}
        raise ValueError(kind)

    def model(self, name, stack=(), list_len=2, overrides=None):
        """Every field of the model; `overrides` maps a JSON key to a ready value."""
        spec = self.models[name]
        if spec.get("lookup"):
            n = self.next()
            return {"id": n % 50, "name": f"Option {n % 50}"}
        out = {}
        stack = stack + (name,)
        for field in spec["fields"]:
            key, kind, typ, container = field["json"], field["kind"], field["type"], field["container"]
            if overrides and key in overrides:
                out[key] = overrides[key]
                continue
            nested = typ in self.models
            if nested and typ in stack:
                if key in spec.get("required", []):
                    raise ValueError(f"{name}.{key} requires its own model")
                continue
            if container == "list":
                if nested:
                    out[key] = [self.model(typ, stack, list_len) for _ in range(list_len)]
                else:
                    out[key] = [self.scalar(typ, key) for _ in range(3)]
            elif container == "map":
                value = (lambda: self.model(typ, stack, list_len)) if nested else (lambda: self.scalar(typ, key))
                out[key] = {f"{key}-{i}": value() for i in range(2)}
            elif nested:
                out[key] = self.model(typ, stack, list_len)
            else:
                out[key] = self.scalar(typ, key)
        return out


def envelope(filler, name, data):
    return filler.model(name, overrides={"data": data, "completed": True, "errors": [], "messages": []})


def test_list(filler, target):
    """A `test get` answer of full test definitions, about `target` bytes long."""
    one = json.dumps(filler.model("MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel"))
    count = max(1, target // len(one))
    tests = [filler.model("MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel") for _ in range(count)]
    for i, test in enumerate(tests):
        test["id"] = 100000 + i
    data = {"hasMore": False, "next": None, "previous": None, "tests": tests}
    return envelope(filler, TEST_LIST, data)


def instant_result(filler, target):
    """An instant-test result whose web record has as many items as fit `target` bytes."""
    def build(items):
        web_records = filler.model("MarrowlakeTarnwickRESTCommonResponseV20WebRecordAPIModel", list_len=1,
                                   overrides={"items": items})
        web_data = filler.model("MarrowlakeTarnwickRESTCommonResponseV32InstantTestRecordWebDataAPIModel",
                                list_len=1, overrides={"webRecords": web_records})
        record = filler.model("MarrowlakeTarnwickRESTCommonResponseV32InstantTestRecordResponseAPIModel",
                              list_len=1, overrides={"testResult": web_data})
        data = filler.model("MarrowlakeTarnwickRESTCommonResponseV32InstantTestInstantTestGetResponse",
                            list_len=1, overrides={"instantTestRecord": record, "hasMore": False, "next": None,
                                                   "previous": None, "instantTestStatus": "Completed"})
        return envelope(filler, INSTANT_RESULT, data)

    frame = len(json.dumps(build([])))
    one = len(json.dumps(filler.model(WEB_RECORD_ITEM)))
    count = max(1, (target - frame) // one)
    return build([filler.model(WEB_RECORD_ITEM) for _ in range(count)])


class SparseFiller(Filler):
    """Fills models as a service answer holds them: a field is present with a
    chance that falls with the depth of its model, texts are short, and lists
    hold one to three entries."""

    WORDS = ("alpha", "beta", "checkout", "login", "eu-west", "search", "cart", "prod", "Chrome", "mobile",
             "api", "home", "London", "Tokyo", "daily", "v2")
    PRESENT = (0.7, 0.15, 0.05, 0.0)  # by depth: the test, its settings, their parts, deeper

    def __init__(self, models, seed):
        super().__init__(models)
        self.rng = random.Random(seed)

    def scalar(self, kind, key):
        n = self.next()
        if kind == "string":
            if key.lower().endswith("url"):
                return f"https://ex.io/{self.rng.choice(self.WORDS)}/{n % 997}"
            if "time" in key.lower() or "date" in key.lower() or "expiration" in key.lower():
                return f"2026-0{1 + n % 9}-{1 + n % 28:02d}T{n % 24:02d}:{n % 60:02d}:00"
            return f"{self.rng.choice(self.WORDS)} {n % 100}"
        if kind in ("int32", "int64"):
            return self.rng.randrange(1, 5000)
        if kind == "bool":
            return self.rng.random() < 0.5
        if kind in ("float32", "float64"):
            return self.rng.randrange(0, 40000) / 4
        if kind == "any":
            return {"k": self.rng.choice(self.WORDS)}
        raise ValueError(kind)

    def model(self, name, stack=(), list_len=2, overrides=None):
        spec = self.models[name]
        if spec.get("lookup"):
            return {"id": self.rng.randrange(0, 40), "name": self.rng.choice(self.WORDS)}
        out = {}
        stack = stack + (name,)
        chance = self.PRESENT[min(len(stack) - 1, len(self.PRESENT) - 1)]
        for field in spec["fields"]:
            key, typ, container = field["json"], field["type"], field["container"]
            if overrides and key in overrides:
                out[key] = overrides[key]
                continue
            required = key in spec.get("required", [])
            if not required and self.rng.random() >= chance:
                continue
            nested = typ in self.models
            if nested and typ in stack:
                continue
            if container == "list":
                count = self.rng.randrange(1, 3)
                out[key] = [self.model(typ, stack) if nested else self.scalar(typ, key) for _ in range(count)]
            elif container == "map":
                out[key] = {f"h{i}": self.scalar("string", key) for i in range(self.rng.randrange(1, 3))}
            elif nested:
                out[key] = self.model(typ, stack)
            else:
                out[key] = self.scalar(typ, key)
        return out


def definition_list(filler, target):
    """A `test get` answer of sparse test definitions, about `target` bytes long."""
    sparse = SparseFiller(filler.models.values(), seed=20260)
    data = {"hasMore": False, "next": None, "previous": None, "tests": []}
    size = len(json.dumps(envelope(sparse, TEST_LIST, data), separators=(",", ":")))
    while size < target:
        test = sparse.model(TEST_MODEL)
        test["id"] = 100000 + len(data["tests"])
        data["tests"].append(test)
        size += len(json.dumps(test, separators=(",", ":"))) + 1
    return envelope(sparse, TEST_LIST, data)


def metric_steps(filler, target):
    """An instant-test result whose transaction steps hold small metric lists, about `target` bytes long."""
    rng = random.Random(20261)
    names = ("dns", "connect", "ssl", "wait", "receive", "render", "dom", "load", "ttfb", "fcp")

    def metric(i):
        return {"lookbackValue": rng.randrange(0, 80000) / 8, "metricType": {"id": i, "name": names[i]},
                "name": names[i], "value": rng.randrange(0, 80000) / 8}

    def step(number):
        return {"actualRunTime": f"2026-05-01T10:{number % 60:02d}:00", "hasFilmStrip": number % 3 == 0,
                "hasScreenShot": number % 2 == 0, "httpMethodType": {"id": 1, "name": "GET"}, "isPost": False,
                "items": [rng.randrange(0, 4000) / 4 for _ in range(4)],
                "metrics": [metric(i) for i in range(rng.randrange(6, 11))],
                "stepName": f"step {number}", "stepNumber": number, "testUri": f"https://ex.io/p/{number % 97}"}

    def build(steps):
        transaction = {"items": [1.5, 2.25], "metrics": [],
                       "transactionSteps": {"metrics": [], "transactionSteps": steps}}
        record = {"actualRuntime": "2026-05-01T10:00:00", "id": 77, "monitorType": {"id": 2, "name": "Chrome"},
                  "testResult": {"transactionData": transaction}}
        data = {"hasMore": False, "instantTestRecord": record, "instantTestStatus": "Completed", "next": None,
                "previous": None}
        return envelope(filler, INSTANT_RESULT, data)

    steps = []
    size = len(json.dumps(build(steps), separators=(",", ":")))
    while size < target:
        steps.append(step(len(steps) + 1))
        size += len(json.dumps(steps[-1], separators=(",", ":"))) + 1
    return build(steps)


KINDS = (("tests", test_list), ("instant", instant_result), ("definitions", definition_list),
         ("metrics", metric_steps))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: gen_answers.py SCHEMA OUT_DIR")
    with open(sys.argv[1]) as f:
        models = json.load(f)["models"]
    out_dir = sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    # Answers are kept between runs until the schema or this script changes.
    newest_input = max(os.path.getmtime(sys.argv[1]), os.path.getmtime(__file__))
    for label, target in SIZES.items():
        for kind, build in KINDS:
            if kind != "tests" and label == "small":
                continue
            path = os.path.join(out_dir, f"{kind}-{label}.json")
            if os.path.exists(path) and os.path.getmtime(path) > newest_input:
                continue
            answer = build(Filler(models), target)
            with open(path, "w") as f:
                json.dump(answer, f, separators=(",", ":"))


if __name__ == "__main__":
    main()
