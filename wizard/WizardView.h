#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wizard/Controls.h"

namespace keplo::wizard {

enum class BoxIcon : uint8_t { None, Error, Warning, Information, Question };

/// The buttons of a box; the values are the answers' result codes (Yes = 6, No = 7).
enum class BoxButton : uint8_t { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

/// One modal message box to show.
struct BoxRequest {
    std::string title;
    std::string text;
    BoxIcon icon = BoxIcon::None;
    std::vector<BoxButton> buttons{BoxButton::Ok};
    BoxButton defaultButton = BoxButton::Ok;
    bool ownedByWindow = true;    ///< false: a box of its own (before the window exists)
    bool centreOnScreen = false;  ///< centred on the screen rather than over its owner
    /// Reading order of every line of the text, as a Windows box shows it with or without right-to-left
    /// reading. Left to right by default: English texts, and the administrator refusal, whose second line
    /// is written to read correctly left to right (Persian words on both sides of an English name).
    Direction direction = Direction::LeftToRight;
    bool operator==(const BoxRequest&) const = default;
};

/// One modal single-line text question with OK and Cancel.
struct TextRequest {
    std::string title;
    std::string label;
    bool masked = false;  ///< shows a mask character for each typed one (passwords)
    int maxLength = 32767;
};

/// The modal parts of the user interface, which every front-end supplies with its toolkit's boxes and
/// folder chooser and tests supply with scripted answers. Each call blocks until the user has answered.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    /// Shows the box and returns the button that closed it (None when it was closed otherwise).
    virtual BoxButton ShowBox(const BoxRequest& request) = 0;
    /// Asks for one line of text; nothing when cancelled.
    virtual std::optional<std::string> AskText(const TextRequest& request) = 0;
    /// The platform's folder chooser titled `prompt`, starting in `startFolder`; nothing when cancelled or
    /// when the platform has no chooser.
    virtual std::optional<std::string> ChooseFolder(std::string_view prompt, std::string_view startFolder) = 0;
    /// False when nobody sees the boxes (a silent run): a question whose safe answer would repeat it, such
    /// as Retry, is not asked at all.
    virtual bool Interactive() const { return true; }
};

/// What the wizard asks of the window that shows it. The front-end draws from the tables and the state
/// the wizard holds; these calls tell it what changed and ask for what only a window can do. The boxes
/// are the front-end's Dialogs, given to the wizard beside its view.
class WizardView {
  public:
    virtual ~WizardView() = default;
    /// Something of the control's state changed (text, visibility, colour, place, list, value ...).
    virtual void ControlChanged(ControlId id) = 0;
    /// The visible page changed or a slide moved the pages.
    virtual void PagesMoved() = 0;
    /// A toast appeared, faded a step or ended.
    virtual void ToastChanged() = 0;
    /// Height of `text` set on one line in the window's font at `font`.
    virtual double TextHeight(const Font& font, std::string_view text) = 0;
    /// Gives the keyboard to a text control, with its whole text selected when asked.
    virtual void FocusControl(ControlId id, bool selectAll) = 0;
    /// The system's window drag: the borderless window follows the pointer until the button is released.
    virtual void StartWindowDrag() = 0;
    /// Closes the window (the program ends once control is back in the main loop).
    virtual void CloseWindow() = 0;
    /// The program is to end as soon as control is back in the main loop; nested waits run to their end.
    virtual void EndRequested() = 0;
};

}  // namespace keplo::wizard
