#pragma once

#include "framework/io/YXmlItem.h"

#include <cstdint>

// The framework's two configuration files, UTF-8 XML documents whose root is
// "Configuration": "GlobalConfiguration.xml" in the module's data folder
// (per-library defaults) and "YPluginConfiguration.xml" directly in the
// user's application data folder (shared by every library of the maker).
//
// Loads never fail: a missing, unreadable, oversized, truncated or malformed
// file leaves the item as it was (named "Configuration"), so a bad file is
// never half-applied and its readers see their defaults. Saves write a
// temporary file beside the old one and replace it only when everything
// was written; their errors reach the caller and leave the old file intact.
// A file the loads cannot take whole is never written over: it is kept
// beside the new one (YUnreadableConfigurationSuffix).
// Every getter reads the file again; every setter rewrites the whole file.
// Nothing is locked: callers are user-interface code.

// Largest configuration file that is read.
constexpr int64_t YMaxConfigurationBytes = 16 * 1024 * 1024;
// A save over a file the loads cannot take whole first moves that file to
// its path with this added (replacing an older one), so nothing is lost.
constexpr const char* YUnreadableConfigurationSuffix = ".unreadable";

// The module's data folder joined with "GlobalConfiguration.xml".
YString YGlobalConfigurationPath();
void YLoadGlobalConfiguration(YXmlItem& item);
void YSaveGlobalConfiguration(YXmlItem& item);

// The application data folder joined with "YPluginConfiguration.xml".
YString YPluginConfigurationPath();
void YLoadPluginConfiguration(YXmlItem& item);
void YSavePluginConfiguration(YXmlItem& item);

// "Surround" (default 0): surround support activated; the low byte is used.
uint8_t YGetSurroundSetting();
void YSetSurroundSetting(uint8_t flag);
// "ConfirmationEnabled" (default 1): confirmation questions are shown.
uint8_t YGetConfirmationEnabled();
void YSetConfirmationEnabled(uint8_t flag);

// Loads the file at path into item by the rules above (the two loads use it).
void YLoadConfigurationFile(const YString& path, YXmlItem& item);
// Names the item "Configuration" and saves it at path (indented, "utf-8").
void YSaveConfigurationFile(const YString& path, YXmlItem& item);
