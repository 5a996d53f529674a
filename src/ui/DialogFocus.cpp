/*
 * Puts the focus into a dialog's first text field when it opens, and lets Return in its last field
 * press the main button. The attached object listens for the popup's opened() signal and calls
 * focusFirstField. DialogFields::submit climbs from the field to its popup, checks that the field
 * is the last one, finds the button and emits its signal. Popups, fields and buttons are
 * recognised at run time through their meta-objects and class names, so a renamed signal or class
 * would silently stop matching.
 */
#include "ui/DialogFocus.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickWindow>

static bool isPopup(const QObject *object)
{
    // The opened() signal marks a popup, and it is the one the attached object connects to. Null
    // counts as no popup.
    return object && object->metaObject()->indexOfSignal("opened()") >= 0;
}

// An item of a dialog's content may carry the attached object too (for mainButton).
DialogFocusAttached::DialogFocusAttached(QObject *popup) : QObject(popup), m_popup(popup)
{
    // The object is known here as a plain QObject, so the connection is made by signal name.
    if (isPopup(popup))
        connect(popup, SIGNAL(opened()), this, SLOT(popupOpened()));
}

void DialogFocusAttached::setFirstField(bool on)
{
    if (m_firstField == on)
        return;
    // The flag is still stored after the warning, but without the opened() connection it has no
    // effect.
    if (on && !isPopup(m_popup))
        qWarning("DialogFocus: %s is no popup", m_popup ? m_popup->metaObject()->className() : "null");
    m_firstField = on;
    Q_EMIT firstFieldChanged();
}

void DialogFocusAttached::setMainButton(QQuickItem *button)
{
    if (m_mainButton == button)
        return;
    m_mainButton = button;
    Q_EMIT mainButtonChanged();
}

void DialogFocusAttached::popupOpened()
{
    // The flag is read at each opening, so QML may set or change it after the object was created.
    if (m_firstField)
        DialogFocus::focusFirstField(m_popup);
}

static bool isTextField(const QQuickItem *item)
{
    // An item without width or height cannot be seen even when it counts as visible, so it is no
    // candidate.
    return (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        && !item->property("readOnly").toBool() && item->width() > 0 && item->height() > 0;
}

// Every text field under `root` a user can type into, depth first in child order.
static void fieldsUnder(QQuickItem *root, QList<QQuickItem *> &out)
{
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        // A hidden or disabled item rules out its whole subtree.
        if (!child->isVisible() || !child->isEnabled())
            continue;
        if (isTextField(child))
            out.append(child);
        else
            fieldsUnder(child, out);
    }
}

QQuickItem *DialogFocus::firstField(QQuickItem *root)
{
    if (!root)
        return nullptr;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        // The filters must match those of fieldsUnder, or the first and last field would be judged
        // by different rules.
        if (!child->isVisible() || !child->isEnabled())
            continue;
        if (isTextField(child))
            return child;
        if (QQuickItem *found = firstField(child))
            return found;
    }
    return nullptr;
}

bool DialogFocus::focusFirstField(QObject *popup)
{
    if (!popup)
        return false;
    auto *content = popup->property("contentItem").value<QQuickItem *>();
    // Focus belongs to a window, so content not yet placed in one cannot receive it.
    if (!content || !content->window())
        return false;
    const QQuickItem *active = content->window()->activeFocusItem();
    // Focus the dialog has already set on one of its items is left alone and counts as success.
    if (active && content->isAncestorOf(active))
        return true;
    QQuickItem *field = firstField(content);
    if (!field)
        return false;
    field->forceActiveFocus();
    return field->hasActiveFocus();
}

QObject *DialogFocus::popupOf(QQuickItem *item)
{
    // Climbs the visual parents to the item Qt Quick draws a popup with; that item's QObject
    // parent is the popup itself. The search ends at the nearest one, even when popups are nested.
    for (QQuickItem *at = item; at; at = at->parentItem())
        if (at->inherits("QQuickPopupItem"))
            return isPopup(at->parent()) ? at->parent() : nullptr;
    return nullptr;
}

static QQuickItem *namedMainButton(QObject *object)
{
    // Passing false looks up an existing attached object without creating one, so the search
    // leaves other items unchanged.
    const auto *attached = qobject_cast<DialogFocusAttached *>(qmlAttachedPropertiesObject<DialogFocus>(object, false));
    return attached ? attached->mainButton() : nullptr;
}

// The AcceptRole button of a DialogButtonBox footer (the role read as QML reads it, where the button was written).
static QQuickItem *acceptButton(QObject *popup)
{
    auto *footer = popup->property("footer").value<QQuickItem *>();
    if (!footer || !footer->inherits("QQuickDialogButtonBox"))
        return nullptr;
    const auto buttons = footer->findChildren<QQuickItem *>();
    for (QQuickItem *button : buttons) {
        if (!button->inherits("QQuickAbstractButton") || !button->isVisible())
            continue;
        // The attached property's name is resolved through the imports of a QML context. A button
        // without its own context uses the popup's.
        QQmlContext *context = qmlContext(button) ? qmlContext(button) : qmlContext(popup);
        const QQmlProperty role(button, QStringLiteral("DialogButtonBox.buttonRole"), context);
        // The validity check matters because an unreadable role would also convert to 0.
        if (role.isValid() && role.read().toInt() == 0) // AcceptRole (InvalidRole is -1)
            return button;
    }
    return nullptr;
}

QQuickItem *DialogFocus::mainButton(QObject *popup, QQuickItem *field)
{
    if (!popup)
        return nullptr;
    auto *content = popup->property("contentItem").value<QQuickItem *>();
    // The nearest item naming a button wins, so one section of a dialog can have its own action.
    // The content is compared separately because isAncestorOf does not count an item as its own
    // ancestor.
    for (QQuickItem *at = field; at && content && (at == content || content->isAncestorOf(at)); at = at->parentItem())
        if (QQuickItem *named = namedMainButton(at))
            return named;
    if (QQuickItem *named = namedMainButton(popup))
        return named;
    return acceptButton(popup);
}

bool DialogFocus::isLastField(QObject *popup, QQuickItem *field)
{
    auto *content = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!content || !field)
        return false;
    QList<QQuickItem *> fields;
    fieldsUnder(content, fields);
    const qsizetype at = fields.indexOf(field);
    // A field that is hidden, disabled or read-only is not in the list, so indexOf gives -1 and
    // the answer is false.
    return at >= 0 && at == fields.size() - 1;
}

bool DialogFields::submit(QQuickItem *field) const
{
    QObject *popup = DialogFocus::popupOf(field);
    if (!popup || !DialogFocus::isLastField(popup, field))
        return false;
    QQuickItem *button = DialogFocus::mainButton(popup, field);
    if (!button)
        return false;
    // A Button's clicked, or an app button's tapped.
    if (button->isEnabled() && button->isVisible()) {
        // Emitting the signal runs the button's handlers just as a click would. clicked is
        // preferred when the button has it.
        const bool clicks = button->metaObject()->indexOfSignal("clicked()") >= 0;
        QMetaObject::invokeMethod(button, clicks ? "clicked" : "tapped");
    }
    // A disabled button still uses up the Return, so the focus does not move on as it does after
    // false.
    return true;
}
