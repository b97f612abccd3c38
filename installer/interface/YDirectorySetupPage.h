#pragma once

#include "installer/interface/YSetupPage.h"

#include <vector>

class YButton;
class YEdit;
class YXmlItem;

// One row per "directory": its name, the path field, "Browse" and the
// directory's description. Rows that no selected component uses are hidden;
// every entry resets the paths to their defaults.
class YDirectorySetupPage : public YSetupPage
{
public:
    struct Row
    {
        YXmlItem* directory = nullptr;
        YControl* container = nullptr;
        YEdit* edit = nullptr;
        YButton* browse = nullptr;
    };

    YDirectorySetupPage(YSetupWindow& window, const YString& identifier);

    // Applies the defaults and the rows' visibility; true when no row is shown.
    bool ShouldSkip(Direction direction) override;
    // Stores every row's path (made absolute) as "path" of its directory.
    bool LeaveForward() override;

    const std::vector<Row>& GetRows() const { return mRows; }
    // The path of the Browse rule: a chosen folder keeps the old path's last
    // component unless it ends in it already.
    static YString BrowsedPath(const YString& oldPath, const YString& chosen);

private:
    void ApplyDefaults();
    void UpdateRows();
    bool IsUsed(const YString& id);
    void OnBrowse(const YOnClickParams& params);

    std::vector<Row> mRows;
};
