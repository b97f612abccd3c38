/*
 * Takes a plug-in's editor through one fixed session in a host window. YHostRunEditor builds a
 * YEditorRun on the stack, and its Run asks for the size, creates the window, opens the editor and
 * then clicks, drags, resizes and closes it. Settle pumps the window after the steps so that
 * paints and posted input are handled before the next reading. The open flag ties the parts
 * together: it decides whether Settle idles the editor and whether the destructor still has to
 * close it.
 */
#include "tools/yhost/YHostEditor.h"

#include "tools/yhost/YHostPicture.h"
#include "tools/yhost/YHostWindow.h"

#include <cstdio>
#include <map>
#include <memory>

namespace {

// Time given to the editor to settle after each step (paints, posted input).
constexpr int kSettleMilliseconds = 300;
// How far the host and the size grip move the editor's corner.
constexpr int kHostGrowX = 40, kHostGrowY = 30;
// Negative, so the grip drag shrinks what the host grew: an editor of 400x300 is asked to become
// 440x330 and its corner is then dragged towards 380x280.
constexpr int kGripGrowX = -60, kGripGrowY = -50;
// A point inside the editor's size grip, from its bottom right corner.
constexpr int kGripInset = 4;

// The mask drops the top byte, so there are six digits at most and they fit the buffer with the
// terminator.
std::string Hex(std::uint32_t rgb)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

// Keeps references to the plug-in and the stream, which must outlive it; the drag and the picture
// path are copies.
class YEditorRun {
public:
    YEditorRun(YHostPlugin& plugin, std::ostream& out, int clickX, int clickY, const YHostEditorDrag& drag,
               const std::string& picturePath)
        : plugin(plugin), out(out), drag(drag), picturePath(picturePath), clickX(clickX), clickY(clickY)
    {
    }
    // Closes the editor when Run left early. This body runs before the window member is destroyed,
    // so the editor goes while its parent window still exists.
    ~YEditorRun()
    {
        if (open)
            plugin.CloseEditor();
    }

    bool Run(std::string& error)
    {
        if (!plugin.HasEditor()) {
            error = "the plug-in offers no editor";
            return false;
        }
        int width = 0, height = 0;
        if (!plugin.EditorRect(width, height, error))
            return false;
        out << "editor\trect\t" << width << "\t" << height << "\n";
        window = YHostWindow::Create(width, height, error);
        if (window == nullptr || !plugin.OpenEditor(window->NativeHandle(), window.get(), error))
            return false;
        // Set after OpenEditor succeeded, so a failed open is not followed by CloseEditor.
        open = true;
        Settle();
        ReportSize("open", width, height);
        if (!picturePath.empty() && !WritePicture("picture", picturePath, error))
            return false;

        if (window->HasDisplay()) {
            std::uint32_t before = 0, after = 0;
            // A negative coordinate means the centre: 400x300 gives 200,150.
            const int x = clickX >= 0 ? clickX : width / 2, y = clickY >= 0 ? clickY : height / 2;
            if (!window->ReadPixel(x, y, before, error))
                return false;
            out << "editor\tpixel\t" << x << "\t" << y << "\t" << Hex(before) << "\n";
            if (!window->Click(x, y, error))
                return false;
            Settle();
            if (!window->ReadPixel(x, y, after, error))
                return false;
            out << "editor\tclick\t" << x << "\t" << y << "\t" << Hex(after) << "\n";
        } else {
            out << "editor\tclick\tunavailable\n";
        }
        if (drag.IsSet()) {
            if (window->HasDisplay()) {
                if (!window->Drag(drag.fromX, drag.fromY, drag.toX, drag.toY, error))
                    return false;
                Settle();
                out << "editor\tdrag\t" << drag.fromX << "\t" << drag.fromY << "\t" << drag.toX << "\t" << drag.toY
                    << "\n";
                if (!drag.picturePath.empty() && !WritePicture("drag-picture", drag.picturePath, error))
                    return false;
            } else {
                out << "editor\tdrag\tunavailable\n";
            }
        }

        // In and out: the plug-in may change the size it is asked for, and the window then follows
        // what it took. A refusal is reported as unavailable and does not fail the run.
        int w = width + kHostGrowX, h = height + kHostGrowY;
        std::string unsupported;
        if (plugin.ResizeEditor(w, h, unsupported)) {
            window->SetClientSize(w, h);
            Settle();
            ReportSize("host-resize", w, h);
            width = w;
            height = h;
        } else {
            out << "editor\thost-resize\tunavailable\n";
        }

        if (window->HasDisplay()) {
            // Starts from the size after the host's resize, or the first size if that was refused:
            // at 440x330 the drag goes from 436,326 to 376,276.
            const int fromX = width - kGripInset, fromY = height - kGripInset;
            if (!window->Drag(fromX, fromY, fromX + kGripGrowX, fromY + kGripGrowY, error))
                return false;
            Settle();
            int childWidth = 0, childHeight = 0;
            window->ChildSize(childWidth, childHeight);
            out << "editor\tgrip-resize\t" << childWidth << "\t" << childHeight << "\trequests\t"
                << window->SizeRequests() << "\n";
            // A failure here drops the line and the run goes on.
            if (plugin.EditorRect(w, h, error))
                out << "editor\trect\t" << w << "\t" << h << "\n";
        } else {
            out << "editor\tgrip-resize\tunavailable\n";
        }

        plugin.CloseEditor();
        // Cleared before Settle, whose callback would otherwise idle a closed editor; it also
        // keeps the destructor from closing twice.
        open = false;
        Settle();
        out << "editor\tclosed\tchildren\t" << window->ChildCount() << "\n";
        // A later change overwrites an earlier one and the map sorts by index: (3, 0.2), (1, 0.5),
        // (3, 0.7) print 1 with 0.5, then 3 with 0.7.
        std::map<int, double> last;
        for (const YHostAutomation& a : plugin.automation)
            last[a.index] = a.value;
        for (const auto& [index, value] : last)
            out << "editor\tautomation\t" << index << "\t" << value << "\n";
        return true;
    }

private:
    // The editor's window as it shows now, reported as the step.
    bool WritePicture(const char* step, const std::string& path, std::string& error)
    {
        // No display counts as success, so a run without one still gets through the other steps.
        if (!window->HasDisplay()) {
            out << "editor\t" << step << "\tunavailable\n";
            return true;
        }
        int w = 0, h = 0;
        std::vector<std::uint32_t> rgb;
        if (!window->ReadPixels(w, h, rgb, error) || !YWritePpm(path, w, h, rgb, error))
            return false;
        out << "editor\t" << step << "\t" << w << "\t" << h << "\n";
        return true;
    }
    void Settle()
    {
        window->Pump(kSettleMilliseconds, [this] {
            if (open)
                plugin.IdleEditor();
        });
    }
    // The editor window's size where the host can see it, else the size the
    // plug-in reports.
    void ReportSize(const char* step, int width, int height)
    {
        // The caller's size goes in as the starting value, and a failing EditorRect is ignored, so
        // the line is printed in any case.
        int w = width, h = height;
        std::string ignored;
        if (!window->ChildSize(w, h))
            plugin.EditorRect(w, h, ignored);
        out << "editor\t" << step << "\t" << w << "\t" << h << "\n";
    }

    YHostPlugin& plugin;
    std::ostream& out;
    YHostEditorDrag drag;
    std::string picturePath;
    std::unique_ptr<YHostWindow> window;
    bool open = false;
    int clickX, clickY;
};

}  // namespace

bool YHostRunEditor(YHostPlugin& plugin, std::ostream& out, std::string& error, int clickX, int clickY,
                    const YHostEditorDrag& drag, const std::string& picturePath)
{
    YEditorRun run(plugin, out, clickX, clickY, drag, picturePath);
    return run.Run(error);
}
