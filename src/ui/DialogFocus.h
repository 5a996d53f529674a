#pragma once
// Keyboard-first dialogs: `DialogFocus.firstField: true` on a Popup, Dialog or Drawer gives the first
// enabled, visible, editable text field inside its content the focus when it opens, unless the dialog's
// own opening already put the focus on one of its items.
// Return in a dialog's last field runs its main action: `DialogFields.submit(field)` (a field's Return calls
// it) clicks the AcceptRole button of the dialog's DialogButtonBox footer, else the button named by
// `DialogFocus.mainButton` on the dialog or on an item of its content around the field.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class DialogFocusAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool firstField READ firstField WRITE setFirstField NOTIFY firstFieldChanged)
    Q_PROPERTY(QQuickItem *mainButton READ mainButton WRITE setMainButton NOTIFY mainButtonChanged)

public:
    explicit DialogFocusAttached(QObject *popup);

    bool firstField() const { return m_firstField; }
    void setFirstField(bool on);
    QQuickItem *mainButton() const { return m_mainButton; }
    void setMainButton(QQuickItem *button);

Q_SIGNALS:
    void firstFieldChanged();
    void mainButtonChanged();

private Q_SLOTS:
    void popupOpened();

private:

    QPointer<QObject> m_popup;
    QPointer<QQuickItem> m_mainButton;
    bool m_firstField = false;
};

class DialogFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("DialogFocus is used as an attached property of a popup")
    QML_ATTACHED(DialogFocusAttached)

public:
    static DialogFocusAttached *qmlAttachedProperties(QObject *object) { return new DialogFocusAttached(object); }

    // The first text field under `root` (depth first, in child order) a user can type into, or null.
    static QQuickItem *firstField(QQuickItem *root);
    // Focuses that field of `popup`'s content unless the focus is already inside the content.
    // Returns whether the focus is now inside the content.
    static bool focusFirstField(QObject *popup);
    // The popup `item` lies in (the nearest), or null.
    static QObject *popupOf(QQuickItem *item);
    // The button Return in the popup's last field presses: the one named by DialogFocus.mainButton on an item
    // from `field` up to the popup, or on the popup; else its DialogButtonBox footer's AcceptRole button.
    static QQuickItem *mainButton(QObject *popup, QQuickItem *field);
    // Whether no enabled, visible, editable text field follows `field` in the popup's content.
    static bool isLastField(QObject *popup, QQuickItem *field);
};

// For the fields: `DialogFields.submit(editor)` answers a field's Return. In a dialog's last field with a main
// button it presses that button when enabled (nothing when disabled) and returns true; else false (the field
// goes on as before: to the next field).
class DialogFields : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE bool submit(QQuickItem *field) const;
};
