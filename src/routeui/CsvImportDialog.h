#pragma once
// The import of a fare table CSV into the route editor: the encoding, the
// separator and the header lines to skip, as guessed and as chosen, with a
// preview of the stops they give and what is wrong with them.
#include "routes/CsvImport.h"
#include "routeui/RouteTable.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QTableView;

class CsvImportDialog : public QDialog
{
    Q_OBJECT
public:
    CsvImportDialog(QByteArray bytes, QWidget *parent = nullptr);

    CsvImport::Settings settings() const;
    // The stops read with the settings chosen (none when they cannot be read).
    const std::vector<RouteTable::Stop> &stops() const { return m_preview.stops(); }

    QComboBox &encoding() { return *m_encoding; }
    QComboBox &separator() { return *m_separator; }
    QSpinBox &headerLines() { return *m_headerLines; }
    // The checker's problems with the preview, as the route editor words them.
    QListWidget &problems() { return *m_problems; }

private:
    void refresh();

    QByteArray m_bytes;
    RouteTable m_preview;
    FareCheck::Result m_check;
    QComboBox *m_encoding = nullptr;
    QComboBox *m_separator = nullptr;
    QSpinBox *m_headerLines = nullptr;
    QTableView *m_table = nullptr;
    QListWidget *m_problems = nullptr;
    QLabel *m_status = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
