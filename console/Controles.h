#pragma once
// The state of a window's controls, as the window's handlers read and change
// it: visible, enabled, caption or text, tag, tooltip, ticked, the list's items
// and selection. The Qt window shows this state; nothing here draws anything.

#include <cstddef>
#include <string>
#include <vector>

namespace controles {

struct Control {
    bool Visible = true;
    bool Enabled = true;
    std::string ToolTipText;

    bool operator==(const Control&) const = default;
};

struct Label : Control {
    std::string Caption;
    std::string Tag;

    bool operator==(const Label&) const = default;
};

struct TextBox : Control {
    std::string Text;

    bool operator==(const TextBox&) const = default;
};

// A check box or an option button: ticked or not.
struct CheckBox : Control {
    bool Value = false;

    bool operator==(const CheckBox&) const = default;
};
using OptionButton = CheckBox;

using CommandButton = Control;
using Frame = Control;

// A drop-down list the operator picks from without typing.
struct ComboBox : Control {
    std::vector<std::string> Items;
    int ListIndex = -1;  // -1: nothing selected

    bool operator==(const ComboBox&) const = default;

    void Clear() {
        Items.clear();
        ListIndex = -1;
    }
    void AddItem(std::string item) { Items.push_back(std::move(item)); }
    // The selected item's text, empty when nothing is selected.
    std::string Text() const {
        return ListIndex >= 0 && ListIndex < static_cast<int>(Items.size()) ? Items[ListIndex] : std::string();
    }
};

// Ticks one option of a group and unticks the others, as clicking it does.
template <std::size_t N>
void Selecciona(OptionButton (&grupo)[N], std::size_t index) {
    for (std::size_t i = 0; i < N; ++i) grupo[i].Value = i == index;
}

}  // namespace controles
