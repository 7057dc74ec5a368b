#include "app/save_file_dialog.h"

#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {

// What a name leads to once symlinks are followed: a node that is there but
// is neither a regular file nor a folder (which the dialog opens instead).
bool isUnreplaceableNode(const QString& path)
{
    struct stat node {};
    return ::stat(QFile::encodeName(path).constData(), &node) == 0 && !S_ISREG(node.st_mode) &&
           !S_ISDIR(node.st_mode);
}

// The suffix a name filter's first pattern gives a file ("bmp" of "BMP
// pictures (*.bmp)"), or nothing for a pattern such as "*".
QString suffixOfNameFilter(const QString& filter)
{
    static const QRegularExpression firstPattern(QStringLiteral(R"(\(\s*\*\.([^\s*?\[\])]+)[\s)])"));
    return firstPattern.match(filter).captured(1);
}

}  // namespace

SaveFileDialog::SaveFileDialog(QWidget* parent, const QString& title, const QString& defaultSuffix)
    : QFileDialog(parent, title), defaultSuffix_(defaultSuffix)
{
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(defaultSuffix_);
}

void SaveFileDialog::accept()
{
    const QString filterSuffix = suffixOfNameFilter(selectedNameFilter());
    setDefaultSuffix(filterSuffix.isEmpty() ? defaultSuffix_ : filterSuffix);
    const QStringList chosen = selectedFiles();
    setOption(QFileDialog::DontConfirmOverwrite, !chosen.isEmpty() && isUnreplaceableNode(chosen.first()));
    QFileDialog::accept();
}
