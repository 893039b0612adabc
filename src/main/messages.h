// Every text the updater shows, as Shift-JIS (code page 932) bytes: the
// program runs in the ANSI code page of a Japanese system and hands them to
// MessageBoxA unchanged. The source stays ASCII; the comment above each text
// says what it reads.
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
extern const char kDiskFullText[];
extern const char kAddTxtUnreadableText[];
extern const char kAlreadyRunningText[];

#endif  // FERNHOLT_MAIN_MESSAGES_H_
