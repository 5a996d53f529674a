#pragma once
// Dialogs without fields answer the keys: on a Popup, Dialog or Drawer, `DialogKeys.onReturnPressed` runs its
// main action and `DialogKeys.onEscapePressed` its cancel. Once it opens the dialog holds the focus (the page
// under it keeps no keys); Return or Enter that nothing inside took presses the dialog's focused button, or
// raises returnPressed when no button has the focus; Escape raises escapePressed. A text field's Return stays
// the field's. When a dialog over it closes, it has the keys again.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class DialogKeysAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit DialogKeysAttached(QObject *popup);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);

Q_SIGNALS:
    void enabledChanged();
    void returnPressed();
    void escapePressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void popupOpened();
    void popupClosed();

private:
    QQuickItem *popupItem() const;

    QPointer<QObject> m_popup;
    QPointer<QQuickItem> m_watched;
    bool m_enabled = true;
};

class DialogKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("DialogKeys is used as an attached property of a popup")
    QML_ATTACHED(DialogKeysAttached)

public:
    static DialogKeysAttached *qmlAttachedProperties(QObject *object) { return new DialogKeysAttached(object); }
};
