// Every text the updater shows, as Shift-JIS (code page 932) bytes. Under
// code page 932 they reach MessageBoxA unchanged; under any other, showMessage
// converts them from code page 932 first. The source stays ASCII; the comment
// above each text says what it reads.
#ifndef FERNHOLT_MAIN_MESSAGES_H_
#define FERNHOLT_MAIN_MESSAGES_H_

extern const char kNotInstalledText[];
extern const char kErrorCaption[];
extern const char kCompletedText[];
extern const char kCompletedCaption[];
extern const char kSaveUnreadableText[];
extern const char kSaveNotStoredText[];
extern const char kAddTxtMissingText[];
extern const char kSaveInUseText[];
extern const char kSaveReadOnlyText[];
extern const char kSaveNoPermissionText[];
extern const char kDiskFullText[];
extern const char kAddTxtUnreadableText[];
extern const char kAlreadyRunningText[];
extern const char kFolderUnusableText[];
extern const char kAddTxtEncodingText[];
extern const char kSaveMissingText[];
// FernholtUndo.exe's own.
extern const char kNoBackupText[];
extern const char kBackupMalformedText[];
extern const char kUndoneText[];
extern const char kUndoAlreadyRunningText[];

#endif  // FERNHOLT_MAIN_MESSAGES_H_
