// SPDX-License-Identifier: GPL-3.0-or-later
// The frame the three dialogs share: a borderless window over the console with the siren
// picture as its background, placed in the middle of the main window whenever it appears.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;

namespace marrekstal {

// The dialogs' background picture (400 x 266, greyscale), decoded once from the program.
const QImage& dialogPicture();

class DialogWindow : public QWidget {
    Q_OBJECT

  public:
    // A hidden window of `size` (client area) titled `title`, placed over `main` when shown.
    // `main` may be null (no console window): the dialog then centres on the screen.
    DialogWindow(QWidget* main, QSize size, const QString& title, const QString& name);

    // Shows the dialog without blocking the console: in the middle of the main window when it
    // was hidden, only brought to the front when it is already visible.
    void present();

    // A label drawn transparently over the picture at its place and size, in the dialogs'
    // font ("MS Sans Serif" 8 points) unless changed afterwards.
    QLabel* addLabel(const QString& name, const QRect& place, const QString& text);
    // The label beside a field names it for a reader (its text without the colon) and is its
    // buddy; a list would otherwise be read by its current entry.
    static void nameField(QLabel* label, QWidget* field);

  signals:
    // A click (press and release) on the picture itself, not on a control over it.
    void pictureClicked();

  protected:
    // Runs each time the dialog goes from hidden to visible, before it appears.
    virtual void aboutToAppear() {}

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Closing only hides: the dialog lives as long as the program.
    void closeEvent(QCloseEvent* event) override;

  private:
    void centreOnMain();

    QWidget* main_;
    bool pressed_ = false;
};

}  // namespace marrekstal
