#pragma once
// Window tests: a person's hands on the running application's window. Items are found by objectName or
// by their visible text, pressed with the mouse at their middle and typed into with the keyboard; the
// invoice view a placed order opens is closed by its close mark.

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

class QQuickItem;
class QQuickWindow;

namespace kiravo::test {

// The first item named `name` at or under `from`, depth first through visible branches only.
QQuickItem *visibleItem(QQuickItem *from, const QString &name);
// The first visible item whose "text" is `wanted` (the whole text, or a part of it with `part`).
QQuickItem *itemWithText(QQuickItem *from, const QString &wanted, bool part = false,
                         Qt::CaseSensitivity cs = Qt::CaseSensitive);
// The texts an item itself shows: its "text", and each of its "texts" (an item that draws several as one
// picture, a list's row, lists them so).
QStringList ownTexts(const QQuickItem *item);
// Every visible text at or under an item, joined with "|".
QString textsOf(QQuickItem *from);
// True when the item and every ancestor are visible and not fully transparent.
bool drawn(QQuickItem *item);
// Every visible text block (Text, Label) at or under an item whose whole text is `wanted` (cards write
// names in title case: any letter case by default).
QList<QQuickItem *> textItems(QQuickItem *from, const QString &wanted, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
// The card `prefix`N (N ≥ 0) of a view that holds the text block `label`; none for a card the view keeps
// for reuse ("prefix-1": not drawn, its last row's texts and place kept, so a press there reaches another).
QQuickItem *rowCard(QQuickItem *label, const QString &prefix);
// Empty when a tab row's highlight is as wide as its current tab (a row grown at the style's pace keeps the
// window drawing); else what is wrong.
QString tabRowMarkError(QQuickItem *tabs);
// The drawn button showing `label` in the open popup that holds `inside` (or under `inside` when no popup
// holds it): a dialog's standard buttons by their text.
QQuickItem *dialogButton(QQuickItem *inside, const QString &label);

class WindowDriver
{
public:
    struct Options
    {
        // Search the whole scene (popups live in the overlay, beside the content item) rather than the
        // content item alone.
        bool wholeScene = false;
        // Take an item only once it is drawn (see drawn()), not merely on a visible branch.
        bool drawnOnly = false;
        // What a click waits after it (the screen's answer to the press).
        int settleAfterClickMs = 0;
        // What a typed key waits before it: a person types slower than a scanner (a key click on a
        // window ignores its own delay).
        int keyGapMs = 0;
        // An open popup is found by its own objectName too (the popup is no item: its content item is
        // returned).
        bool popupsByName = false;
        // Searches go through an item's children last first, so the top-most popup (and the item made last)
        // is found before what lies under it.
        bool lastFirst = false;
        // Only items with a size count (a collapsed delegate or a Loader's empty box is passed over).
        bool sizedOnly = false;
        // Text searches pass over text fields, so a typed text is not taken for the label that shows it.
        bool textSkipsInputs = false;
    };
    struct Typing
    {
        bool enter = true;       // Return after the text
        bool clearFirst = false; // Ctrl+A, Backspace before it
        int waitBeforeMs = 0;    // a rest between the field showing and the click into it
    };

    WindowDriver() = default;
    explicit WindowDriver(Options options) : m_options(options) {}

    void setWindow(QQuickWindow *window) { m_window = window; }
    QQuickWindow *window() const { return m_window; }
    // Where searches start: the content item, or its parent (the whole scene) with wholeScene.
    QQuickItem *top() const;

    QQuickItem *find(const QString &name) const;
    // find() and a text search under another item, with this driver's options.
    QQuickItem *findIn(QQuickItem *from, const QString &name) const;
    QQuickItem *textIn(QQuickItem *from, const QString &wanted, bool part = false) const;
    QQuickItem *waitFor(const QString &name, int ms = 20000) const;
    QQuickItem *waitForText(const QString &wanted, bool part = false, int ms = 20000) const;
    // The "text" of the item named `name` once it shows ("" when it does not).
    QString textOf(const QString &name, int ms = 20000) const;

    // A left click at the item's middle; false (and nothing pressed) without an item.
    bool click(QQuickItem *item) const;
    // By name: an item remade while the click waits for it to rest (a list rebuilt under the tap) is found
    // again by its name and pressed, until `ms` ends.
    bool click(const QString &name, int ms = 20000) const;
    // Opens a combo box and picks the entry named `entry`, waiting for its list to open and to close.
    bool choose(const QString &combo, const QString &entry) const;
    void type(const QString &keys) const;
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const;
    // Clicks the field once it shows, then types `value`.
    [[nodiscard]] bool typeInto(const QString &field, const QString &value, Typing how) const;
    [[nodiscard]] bool typeInto(const QString &field, const QString &value, bool enter = true) const
    {
        return typeInto(field, value, Typing{enter});
    }

    // The item `name` inside the list `list` (a ListView makes only rows near its view): the list is
    // scrolled from its top half a view at a time until the row exists; null if it never does.
    QQuickItem *revealIn(const QString &list, const QString &name) const;
    // The side menu's entry `entry` of `group` (or the group alone), its group opened when the entry
    // is not shown, the menu scrolled to each row.
    [[nodiscard]] bool openMenu(const QString &group, const QString &entry = {}) const;
    // Taps the side menu's row `row` until `opened` shows: the menu is rebuilt when the store's rights
    // arrive after sign-in, which can take a tap with it.
    [[nodiscard]] bool tapMenuUntil(const QString &row, const QString &opened) const;
    // Settings › Language, then the tile of `locale` ("hi_IN"): true once the texts are in that language and the
    // window has rebuilt its pages.
    [[nodiscard]] bool chooseLanguage(const QString &locale) const;
    // A row of the side menu ("menuRow_…", "subRow_…", "nestedRow_…"), the menu scrolled until it exists.
    QQuickItem *menuRow(const QString &row) const;
    // The nested entry `entry` of the group `group` under the side menu's entry `top`: the entry and the
    // group tapped until the next level shows, then the nested row pressed.
    [[nodiscard]] bool openMenu(const QString &top, const QString &group, const QString &entry) const;

    // What stands over the window now, for a failure's message: the route shown and each open popup (its
    // objectName or type, whether it is modal, the start of its texts).
    QString overWindow() const;

    // The invoice view over the window ("saleInvoice"), closed by its close mark ("dialogClose") once its
    // opening transition is over; true when it has gone.
    [[nodiscard]] bool closeInvoice() const;

private:
    QQuickWindow *m_window = nullptr;
    Options m_options;
};

} // namespace kiravo::test
