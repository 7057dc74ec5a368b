#pragma once

#include <QFileDialog>
#include <QString>

// Qt's file dialog for saving, with two decisions taken when the user
// accepts a name:
// - A name typed without a suffix gets the one of the chosen filter ("BMP
//   pictures (*.bmp)" gives ".bmp"); a filter without one ("All files (*)")
//   leaves it to the default suffix. A typed suffix stays.
// - A pipe, device or socket under that name is not offered for replacing:
//   nothing can replace it, so the dialog asks nothing and the command that
//   writes refuses it and says why.
class SaveFileDialog : public QFileDialog {
public:
    SaveFileDialog(QWidget* parent, const QString& title, const QString& defaultSuffix);

protected:
    void accept() override;

private:
    QString defaultSuffix_;
};
