#pragma once
#include <QRect>
#include <QString>

#include "ui/ControlIds.h"

class QWidget;
class QPushButton;
class QLineEdit;
class QLabel;
class QComboBox;
class QListWidget;
class QCheckBox;
class QGroupBox;
class QProgressBar;

// Places controls from dialog-template tables. Positions are dialog units, mapped to pixels with
// the dialog font (x: average character width / 4, y: character height / 8). Every control's
// objectName is its resource id in decimal, so code and tests find controls by template ids.
class DialogLayout {
public:
    explicit DialogLayout(QWidget* dialog);

    QRect Rect(int x, int y, int width, int height) const;
    int X(int units) const;
    int Y(int units) const;

    QPushButton* Button(int id, const QString& text, int x, int y, int width, int height);
    QLineEdit* Edit(int id, const QString& text, int x, int y, int width, int height);
    QLabel* Static(int id, const QString& text, int x, int y, int width, int height);
    QComboBox* DropList(int id, int x, int y, int width, int height);
    QListWidget* ListBox(int id, int x, int y, int width, int height);
    QCheckBox* CheckBox(int id, const QString& text, int x, int y, int width, int height);
    QGroupBox* Group(const QString& text, int x, int y, int width, int height);
    QProgressBar* Progress(int id, int x, int y, int width, int height);

private:
    template <class Control>
    Control* Place(Control* control, int id, int x, int y, int width, int height);

    QWidget* dialog_;
    double unitX_;
    double unitY_;
};

// A dialog of the templates: its template id as objectName, its caption and close box, and its
// template's font (8 points in most). Call it before the controls are placed: dialog units follow
// the font.
void SetUpTemplateDialog(QWidget* dialog, int id, const QString& caption, int pointSize = 8);

// The objectName of a dialog or control: its template id in decimal.
inline QString IdName(int id) { return QString::number(id); }

// Finds a control by its template id; nullptr when the dialog has none.
template <class Control = QWidget>
Control* ControlById(const QWidget* dialog, int id);

// One-line result display: empty the list box, insert the text as its only line and select it.
void ShowOneLine(QListWidget* list, const QString& text);

#include "ui/DialogLayout_impl.h"
