#pragma once
// The text cursor blinks while someone works at the window and stands still once the window has been
// left alone for a few seconds (as Windows stops the caret after 5 s). Each blink redraws the whole
// window, which a software-rendered counter PC pays for twice a second while the billing screen waits
// with its search field focused.

#include <QObject>
#include <QTimer>

class CursorBlink : public QObject
{
    Q_OBJECT

public:
    // Installs one watcher on the application (a second call changes nothing); the cursor stops
    // blinking `restMs` after the last key, press or wheel turn. The platform's flash time is kept for
    // the blinking; a platform that does not blink is left alone.
    static CursorBlink *install(int restMs = 5000);

    bool isBlinking() const { return m_blinking; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit CursorBlink(int flashMs, int restMs, QObject *parent);
    void setBlinking(bool on);

    QTimer m_rest;
    int m_flashMs = 0;
    bool m_blinking = true;
};
