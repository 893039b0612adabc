"""Every text the updater shows, as the Python tests and the release checks
read them. src/main/messages.cc holds the bytes the program shows (Shift-JIS,
for MessageBoxA); messages_test.cc holds those bytes to the texts here, name
by name, and fails when either side has a text the other lacks.

Keyed by the C++ constant's name. Import it with this folder (scripts/) on
sys.path.

  python3 fernholt_messages.py --cxx-table OUT  writes the table the C++ test
  includes.
"""

import argparse
import os
import sys

MESSAGES = {
    "kNotInstalledText": "Fernholtがインストールされていません。",
    "kErrorCaption": "エラー",
    "kCompletedText": "完了しました。",
    "kCompletedCaption": "完了",
    "kAddTxtMissingText": "Add.txtが見つかりません。",
    "kSaveUnreadableText": "セーブデータを読み込めませんでした。セーブデータは変更されていません。",
    "kSaveNotStoredText": "セーブデータを保存できませんでした。セーブデータは変更されていません。",
    "kSaveInUseText": "セーブデータが他のプログラムで使用中のため、保存できませんでした。"
                      "Fernholtを終了してから、もう一度実行してください。セーブデータは変更されていません。",
    "kSaveReadOnlyText": "セーブデータが読み取り専用のため、保存できませんでした。"
                         "読み取り専用を解除してから、もう一度実行してください。"
                         "セーブデータは変更されていません。",
    "kSaveNoPermissionText": "セーブデータのフォルダーに書き込む許可がないため、保存できませんでした。"
                             "右クリックして「管理者として実行」を選び、もう一度実行してください。"
                             "セーブデータは変更されていません。",
    "kDiskFullText": "ディスクの空き容量が足りないため、セーブデータを保存できませんでした。"
                     "空き容量を増やしてから、もう一度実行してください。セーブデータは変更されていません。",
    "kAddTxtUnreadableText": "Add.txtを読み込めませんでした。セーブデータは変更されていません。",
    "kAlreadyRunningText": "FernholtUpdate.exeはすでに実行中です。セーブデータは変更されていません。",
    "kFolderUnusableText": ("このフォルダーからは実行できません。FernholtUpdate.exeとAdd.txtを、"
                            "デスクトップなど別のフォルダーに移してから、もう一度実行してください。"),
    "kAddTxtEncodingText": ("Add.txtの文字コードに対応していません。Shift-JISかUTF-8で保存し直して"
                            "から、もう一度実行してください。セーブデータは変更されていません。"),
    "kSaveMissingText": "セーブデータが見つかりません。FernholtUndo.exeで元に戻してから、"
                        "もう一度実行してください。セーブデータは変更されていません。",
    # FernholtUndo.exe's own.
    "kNoBackupText": "元に戻せるセーブデータがありません。セーブデータは変更されていません。",
    "kBackupMalformedText": "バックアップのセーブデータが壊れているため、元に戻せませんでした。"
                            "セーブデータは変更されていません。",
    "kUndoneText": "セーブデータを元に戻しました。もう一度実行すると、元に戻す前の状態に戻ります。",
    "kUndoAlreadyRunningText": "FernholtUndo.exeはすでに実行中です。"
                               "セーブデータは変更されていません。",
}


def cxx_table():
    """One row per text: its name, the constant itself, and its UTF-8 bytes
    as hex escapes, so that the C++ source stays ASCII."""
    rows = []
    for name, text in MESSAGES.items():
        utf8 = "".join("\\x%02X" % b for b in text.encode("utf-8"))
        rows.append('{"%s", %s, "%s"},\n' % (name, name, utf8))
    return "// Written by scripts/fernholt_messages.py; do not edit.\n" + "".join(rows)


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--cxx-table", required=True, metavar="OUT")
    args = parser.parse_args(argv)
    os.makedirs(os.path.dirname(os.path.abspath(args.cxx_table)), exist_ok=True)
    with open(args.cxx_table, "w", encoding="ascii", newline="\n") as out:
        out.write(cxx_table())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
