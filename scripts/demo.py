#!/usr/bin/env python3
"""Runs FernholtUpdate.exe under Wine on the bundled sample installation and
prints the save file's sections before and after, and every message box the
updater showed; with UNDO_EXE, then runs FernholtUndo.exe and shows the save
it put back. The bundled files are copied first and never changed.

  demo.py UPDATER_EXE DRIVER_EXE WORK_DIR [UNDO_EXE]
"""
import os
import shutil
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "wine"))
import harness  # noqa: E402  (the Wine plumbing the end-to-end tests use)


def describe_save(title, path):
    print("%s: %s" % (title, path.name))
    if not path.exists():
        print("  (no file)")
        return
    data = path.read_bytes()
    hs, ids, cd, trailing = harness.parse_save(data)
    names = [f.split(b"\0", 1)[0].decode("cp932", errors="backslashreplace") for f in hs]
    print("  HS %d: %s" % (len(hs), ", ".join(names)))
    print("  ID %d: %s" % (len(ids), " ".join(str(i) for i in ids)))
    print("  CD %d: %s" % (len(cd), " ".join(str(c) for c in cd)))
    if trailing:
        print("  trailing bytes: %d" % len(trailing))
    print("  (%d bytes)" % len(data))


def run_and_show(prefix, registry, exe, cwd):
    """Runs exe once, answering its boxes; prints them and returns the Run."""
    run = harness.Run(prefix.driver(registry, ["run", prefix.win(exe), "--cwd", prefix.win(cwd),
                                               "--timeout-ms", 30000]))
    for text, caption in run.messages:
        print("Message box: [%s] %s" % (caption, text))
    print("Exit code: %s" % run.exit_code)
    return run


def main():
    updater, driver, work = sys.argv[1], sys.argv[2], Path(sys.argv[3]).resolve()
    undo = sys.argv[4] if len(sys.argv) > 4 else None
    os.environ["FERNHOLT_WINE_DRIVER"] = str(Path(driver).resolve())
    template = harness.make_template(work / "prefix-template")
    prefix_dir = work / "prefix"
    shutil.rmtree(prefix_dir, ignore_errors=True)
    harness.clone_prefix(template, prefix_dir)
    prefix = harness.Prefix(prefix_dir)
    try:
        demo = prefix.drive_c / "FernholtDemo"
        shutil.copytree(ROOT / "samples" / "install", demo / "Fernholt")
        shutil.copytree(ROOT / "samples" / "app", demo / "Download")
        shutil.copyfile(updater, demo / "Download" / "FernholtUpdate.exe")
        install_dir = prefix.win(demo / "Fernholt") + "\\"
        save = demo / "Fernholt" / "save" / "GlobalData.sav"

        print("INSTALLDIR = %s" % install_dir)
        print("Add.txt:")
        for line in (demo / "Download" / "Add.txt").read_bytes().splitlines():
            print("  " + line.decode("cp932", errors="backslashreplace"))
        describe_save("Before", save)

        registry = ["reg-set-sz", harness.hex_cp932(install_dir)]
        run = run_and_show(prefix, registry, demo / "Download" / "FernholtUpdate.exe", demo)
        describe_save("After", save)
        backup = save.with_name(harness.SAVE_BAK)
        if backup.exists():
            print("Previous save kept as %s (%d bytes)" % (backup.name, backup.stat().st_size))
        ok = run.messages == [harness.COMPLETED] and run.exit_code == 0
        if undo and ok:
            shutil.copyfile(undo, demo / "Download" / "FernholtUndo.exe")
            print("Undo: FernholtUndo.exe")
            undone = run_and_show(prefix, registry, demo / "Download" / "FernholtUndo.exe", demo)
            describe_save("After the undo", save)
            describe_save("Backup after the undo", backup)
            ok = undone.messages == [(harness.MESSAGES["kUndoneText"],
                                      harness.MESSAGES["kCompletedCaption"])]
        return 0 if ok else 1
    finally:
        prefix.stop()


if __name__ == "__main__":
    sys.exit(main())
