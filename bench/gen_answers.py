#!/usr/bin/env python3
"""Writes the benchmark's answers: `test get` lists of full test definitions and
instant-test results with large web records, at about the requested sizes.

    python3 bench/gen_answers.py schema/models.json OUT_DIR

Every model is filled from schema/models.json with all of its fields, so the
answers exercise every reader and writer and still decode under the strict
readers (only known keys, every required key present). Models that contain
themselves are filled one level deep.
"""
import json
import os
import sys

TEST_LIST = ("MarrowlakeTarnwickRESTCommonResponseAPIResponse1"
             "MarrowlakeTarnwickRESTCommonResponseV37TestTestResponseModel")
INSTANT_RESULT = ("MarrowlakeTarnwickRESTCommonResponseAPIResponse1"
                  "MarrowlakeTarnwickRESTCommonResponseV32InstantTestInstantTestGetResponse")
WEB_RECORD_ITEM = "MarrowlakeTarnwickBellweirResponseSyntheticRecordsWebRecordItem"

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
        for kind, build in (("tests", test_list), ("instant", instant_result)):
            if kind == "instant" and label == "small":
                continue
            path = os.path.join(out_dir, f"{kind}-{label}.json")
            if os.path.exists(path) and os.path.getmtime(path) > newest_input:
                continue
            answer = build(Filler(models), target)
            with open(path, "w") as f:
                json.dump(answer, f, separators=(",", ":"))


if __name__ == "__main__":
    main()
