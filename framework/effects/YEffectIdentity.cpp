/*
 * Holds the constant table of products and finds a row by its name. The rows contain only numbers
 * and pointers to string literals, so they are ready before any constructor runs and pointers to
 * them stay valid until the program ends. A row that leaves out the last value gets
 * YEffectOption::None. Each class id text has exactly 16 characters, the number ClassIdByte is
 * asked for when the VST 3 factory is made, and ends in the row's VST 2.4 id written twice.
 */
#include "framework/effects/YEffectIdentity.h"

namespace {

// VST 3 takes the sub-categories as one string with its parts separated by '|'. The two strings
// used most often have names here; the others stand in their rows.
constexpr const char* kModulation = "Fx|Modulation";
constexpr const char* kTools = "Fx|Tools";

}  // namespace

// Product, VST 2.4 id, VST 3 class id, sub-categories, main colours,
// default style, web page, editor size, options.
const YEffectIdentity YEffectIdentities[] = {
    {"Quindle", "YAe3", "nraTpaorYAe3YAe3", "Fx|EQ", {"7A87507C", "0A09E8FF", "EDA50BDC", "1277E3A6"}, nullptr,
     "/brackenfold/quindle.php", 450, 520},
    {"Tessari", "YOs+", "nraTpaorYOs+YOs+", kTools, {"8787507C", "F9A002FF", "E7DE81DC", "2CE312FF"}, nullptr,
     "/brackenfold/tessari.php", 450, 100, YEffectOption::Modulators},
    {"Brovask", "YAeb", "nraTpaorYAebYAeb", kTools, {"5072877C", "407392FF", "81B7E7DC", "E3B312FF"}, nullptr,
     "/brackenfold/brovask.php", 700, 560, YEffectOption::NoUpsampling},
    {"Orvaine", "YAE&", "nraTpaorYAE&YAE&", kModulation, {"7550875D", "F9A002FF", "B481E7DC", "2CE312FF"}, nullptr,
     "/brackenfold/orvaine.php", 880, 100, YEffectOption::SincSetting},
    {"Kelvora", "YAe1", "nraTpaorYAe1YAe1", "Fx|Dynamics", {"8750517C", "0A09E8FF", "EDA50BDC", "1277E3A6"},
     nullptr, "/brackenfold/kelvora.php", 420, 500},
    {"Dranvik", "YAe8", "nraTpaorYAe8YAe8", kModulation, {"F5FAFD7C", "9E9910FF", "85D8F5DC", "FCFBF4A6"}, nullptr,
     "/brackenfold/dranvik.php", 440, 100, YEffectOption::SincSetting},
    {"Sulvane", "YAe5", "nraTpaorYAe5YAe5", kModulation, {"94FF887C", "E80909FF", "0482FCFF", "F8E404FF"}, nullptr,
     "/brackenfold/sulvane.php", 440, 100},
    {"Halvorn", "YAeF", "nraTpaorYAeFYAeF", kModulation, {"5072877C", "407392FF", "81B7E7DC", "E3B312FF"}, nullptr,
     "/brackenfold/halvorn.php", 470, 100, YEffectOption::NoUpsampling},
    {"Pennick", "YAe6", "nraTpaorYAe6YAe6", kModulation, {"506B877C", "008ADDFF", "BDCA26DC", "E3C812FF"}, nullptr,
     "/brackenfold/pennick.php", 500, 100},
    {"Zentrel", "YAe7", "nraTpaorYAe7YAe7", kModulation, {"F7A6507C", "9E9910FF", "FC7343DC", "FCFBF4A6"}, nullptr,
     "/brackenfold/zentrel.php", 440, 100, YEffectOption::NoUpsampling},
    {"Lorvish", "YAe0", "nraTpaorYAe0YAe0", kModulation, {"8787507C", "F9A002FF", "E7DE81DC", "2CE312FF"}, nullptr,
     "/brackenfold/lorvish.php", 440, 100, YEffectOption::NoUpsampling},
    {"Cadrune", "YAea", "nraTpaorYAeaYAea", "Fx|Stereo", {"73EBD87C", "008ADDFF", "32CA26DC", "1272E3FF"}, nullptr,
     "/brackenfold/cadrune.php", 490, 100, YEffectOption::NoSurroundSetting},
    {"Wibbock", "YauT", "nraTpaorYauTYauT", "Fx|Pitch Shift", {"8787507C", "F9A002FF", "E7DE81DC", "2CE312FF"},
     "Silver (standard sliders)", "/brackenfold/wibbock.php", 410, 100, YEffectOption::NoUpsampling},
    {"Nustrel", "Yuti", "nraTpaorYutiYuti", kTools, {"5072877C", "407392FF", "81B7E7DC", "E3B312FF"}, "Silver",
     "/brackenfold/nustrel.php", 410, 100, YEffectOption::NoUpsampling},
    {"Gorveth", "YAe4", "nraTpaorYAe4YAe4", "Fx|Distortion", {"AEF8B3D8", "F10A0FFF", "E7819BF3", "E33012FF"},
     nullptr, "/brackenfold/gorveth.php", 420, 0},
    {"Xandril", "YAe9", "nraTpaorYAe9YAe9", "Fx|Distortion", {"50E6FA7C", "9E9910FF", "F7602CDC", "08F2F7A6"},
     nullptr, "/brackenfold/xandril.php", 420, 420},
    {"Istrevo", "YTun", "nraTpaorYTunYTun", kTools, {"5072877C", "407392FF", "81B7E7DC", "E3B312FF"}, "Silver",
     "/brackenfold/istrevo.php", 410, 100, YEffectOption::NoUpsampling},
};

// Computed from the array, so an added row is counted without further change. It has to be
// computed here because the header declares the array without a bound, and sizeof cannot be
// applied to it elsewhere.
const size_t YEffectIdentityCount = sizeof(YEffectIdentities) / sizeof(YEffectIdentities[0]);

const YEffectIdentity* YFindEffectIdentity(std::string_view product)
{
    // The comparison covers length and bytes, so case and spaces count: "Quindle" finds its row,
    // "quindle" gives null. The search stops at the first match; a second row with the same name
    // would never be found.
    for (size_t i = 0; i < YEffectIdentityCount; ++i)
        if (product == YEffectIdentities[i].product)
            return &YEffectIdentities[i];
    return nullptr;
}
