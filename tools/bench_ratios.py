#!/usr/bin/env python3
"""Prints the benchmark figures of bench_clientsettings as ratios to their QSettings floors.

usage: build/bin/bench_clientsettings --benchmark_format=json > bench.json
       tools/bench_ratios.py bench.json
"""
import json
import sys

# Each measured call and the raw QSettings work it is compared with.
FLOORS = {
    "BM_Guarded_micVolume": "BM_Raw_GroupedValue",
    "BM_Guarded_exportBeforeAlarmMinutes": "BM_Raw_Value",
    "BM_Defaulting_showCamName": "BM_Raw_Value",
    "BM_WriteBack_viewCellResampleType": "BM_Raw_ContainsValue",
    "BM_Presence_getJoystickPTSpeedRatio": "BM_Raw_ContainsValue",
    "BM_PassThrough_exportFormat": "BM_Raw_Value",
    "BM_Rereading_vcaAutoUpdateFrequency": "BM_Raw_SyncGroupedValue",
    "BM_Structured_gpsDisplayList": "BM_Raw_SyncGroupedValue",
    "BM_Structured_viewCellDisplayOptions": "BM_Raw_MapValue",
    "BM_Structured_alarmLayoutSetting": "BM_Raw_UserMapValue",
    "BM_SameValueWrite_setShowCamName": "BM_Defaulting_showCamName",
    "BM_ChangedWrite_setMicVolume": "BM_Raw_SetValueSync",
    "BM_Password_lastLoginPassRead": "BM_Password_cipherRoundTrip",
    "BM_Password_lastLoginPassStore": "BM_Raw_SetValueSync",
    "BM_Init": "BM_Raw_ConstructUs",
}
GROWTH = {
    "BM_Growth_getStartupSetting": "BM_Growth_Raw_StartUpValue",
    "BM_Growth_getServerList": "BM_Growth_Raw_ServerListGroup",
    "BM_Growth_localDBList": "BM_Growth_Raw_LocalDBKeys",
    "BM_Growth_setStartupSetting": "BM_Growth_Raw_StartUpSetValueSync",
    "BM_Growth_addRemoveLocalDB": "BM_Growth_Raw_LocalDBSetValueSync",
}
UNIT_NS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}


def main():
    with open(sys.argv[1]) as source:
        runs = json.load(source)["benchmarks"]
    # With repetitions, take the medians; otherwise the single runs.
    medians = {b["run_name"]: b for b in runs if b.get("aggregate_name") == "median"}
    singles = {b["name"]: b for b in runs if b.get("run_type") == "iteration"}
    results = medians or singles
    ns = {name: b["real_time"] * UNIT_NS[b["time_unit"]] for name, b in results.items()}

    def row(name, floor):
        if name in ns and floor in ns:
            print(f"| {name} | {ns[name]:,.0f} ns | {floor} | {ns[floor]:,.0f} ns | {ns[name] / ns[floor]:.2f} |")

    print("| measured | time | floor | floor time | ratio |")
    print("|---|---|---|---|---|")
    for name, floor in FLOORS.items():
        row(name, floor)
    for name, floor in GROWTH.items():
        for size in (10, 1000, 10000):
            row(f"{name}/{size}", f"{floor}/{size}")


if __name__ == "__main__":
    main()
