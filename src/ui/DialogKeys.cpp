#include "ui/DialogKeys.h"

#include <QKeyEvent>
#include <QQuickWindow>

DialogKeysAttached::DialogKeysAttached(QObject *popup) : QObject(popup), m_popup(popup)
{
    if (!popup || popup->metaObject()->indexOfSignal("opened()") < 0) {
        qWarning("DialogKeys: %s is no popup", popup ? popup->metaObject()->className() : "null");
        return;
    }
    connect(popup, SIGNAL(opened()), this, SLOT(popupOpened()));
    if (popup->metaObject()->indexOfSignal("closed()") >= 0)
        connect(popup, SIGNAL(closed()), this, SLOT(popupClosed()));
}

// A button clicked in this opening would keep the focus in the popup's scope and take the next opening's Return.
void DialogKeysAttached::popupClosed()
{
    QQuickItem *focused = popupItem();
    while (focused && focused->scopedFocusItem())
        focused = focused->scopedFocusItem();
    if (focused && focused != popupItem() && focused->inherits("QQuickAbstractButton"))
        focused->setFocus(false);
}

void DialogKeysAttached::setEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    Q_EMIT enabledChanged();
}

// The item the popup draws in: the parent of its content item (its header, footer and content lie under it).
QQuickItem *DialogKeysAttached::popupItem() const
{
    if (!m_popup)
        return nullptr;
    auto *content = m_popup->property("contentItem").value<QQuickItem *>();
    return content ? content->parentItem() : nullptr;
}

// Whether popup item `a` is drawn over `b` (the same overlay: a higher z, or a later child at the same z).
static bool isAbove(const QQuickItem *a, const QQuickItem *b)
{
    if (a->parentItem() != b->parentItem() || !a->parentItem())
        return false;
    if (a->z() != b->z())
        return a->z() > b->z();
    const auto children = a->parentItem()->childItems();
    return children.indexOf(const_cast<QQuickItem *>(a)) > children.indexOf(const_cast<QQuickItem *>(b));
}

void DialogKeysAttached::popupOpened()
{
    QQuickItem *item = popupItem();
    if (!item)
        return;
    if (m_watched != item) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = item;
        item->installEventFilter(this);
    }
    const QQuickWindow *window = item->window();
    const QQuickItem *active = window ? window->activeFocusItem() : nullptr;
    // The keys are taken from the page or a dialog under this one, not from one over it (opened as this one opened).
    for (const QQuickItem *at = active; at; at = at->parentItem())
        if (at == item || (at->inherits("QQuickPopupItem") && isAbove(at, item)))
            return;
    if (!m_enabled)
        return;
    // A popup that wants the focus gets it back when one opened over it closes.
    m_popup->setProperty("focus", true);
    item->forceActiveFocus(Qt::PopupFocusReason);
}

static bool isTextInput(const QQuickItem *item)
{
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

bool DialogKeysAttached::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_watched || event->type() != QEvent::KeyPress || !m_enabled || !m_popup
        || !m_popup->property("opened").toBool())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & ~(Qt::KeypadModifier))
        return false;
    if (key->key() == Qt::Key_Escape) {
        Q_EMIT escapePressed();
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    QQuickItem *active = m_watched->window() ? m_watched->window()->activeFocusItem() : nullptr;
    if (isTextInput(active))
        return false;
    if (active && active != m_watched.data() && m_watched->isAncestorOf(active) && active->inherits("QQuickAbstractButton")) {
        if (active->isEnabled())
            QMetaObject::invokeMethod(active, "clicked");
        return true;
    }
    Q_EMIT returnPressed();
    return true;
}
