#pragma once
// The rules editor of a smart playlist: match all or any of rows of field, operator and value,
// nested groups, a limit, checked songs only and live updating. It edits a draft; whoever
// opens it keeps the rules when it is accepted.

#include "app/smart/SmartRulesDraft.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;
class QWidget;

namespace quavera {

class SmartRulesDialog : public QDialog {
    Q_OBJECT
public:
    // A playlist a "Playlist is" rule may name.
    struct PlaylistChoice {
        QString name;
        std::uint64_t persistentID = 0;
    };

    SmartRulesDialog(smart::SmartRulesDraft draft, const QString& name,
                     std::vector<PlaylistChoice> playlists, QWidget* parent = nullptr);

    QString name() const;
    const smart::SmartRules& rules() const { return draft_.rules(); }

private:
    using Path = smart::SmartRulesDraft::Path;

    QWidget* makeLimitRow();
    QWidget* makeOptionsRow();
    // The rows are made again after every change of shape (a field, an operator, a rule added
    // or removed); the control that had the focus gets it back.
    void rebuildRules();
    void addGroup(QVBoxLayout* into, const Path& group, int depth);
    QWidget* makeRow(const Path& path);
    void addValueEditors(QWidget* row, const Path& path, const smart::RuleForm& form);
    void setForm(const Path& path, const smart::RuleForm& form) { draft_.setForm(path, form); }
    void reshape(const Path& path, const smart::RuleForm& form);
    void addAfter(const Path& path, bool group);
    void remove(const Path& path);
    // Names a control by its role and rule path, to find it again after the rows are made.
    void place(QWidget* control, const QString& role, const Path& path, const QString& accessible);
    void updateLimitControls();

    smart::SmartRulesDraft draft_;
    std::vector<PlaylistChoice> playlists_;
    QLineEdit* nameField_ = nullptr;
    QWidget* rulesHolder_ = nullptr;
    QVBoxLayout* rulesLayout_ = nullptr;
    QWidget* rows_ = nullptr; // the rows as last made
    QCheckBox* limit_ = nullptr;
    QSpinBox* limitValue_ = nullptr;
    QComboBox* limitUnit_ = nullptr;
    QComboBox* selectedBy_ = nullptr;
    QString focusAfterRebuild_;
};

} // namespace quavera
