/*
 * Reads the port number through the profile API, whose default argument supplies the 1 for a
 * missing key.
 */
#include "app/settings_file.h"

#include "platform/win32/win32.h"

const char kSettingsFileName[] = "Tollvue.ini";
const char kSettingsSection[] = "シリアル通信設定";
const char kPortNumberKey[] = "ｼﾘｱﾙﾎﾟｰﾄ番号";

int ReadPortNumberSetting(const char* path) {
    return static_cast<int>(GetPrivateProfileIntA(kSettingsSection, kPortNumberKey, 1, path));
}
