/*
 * Carries settings between the INI file and the controls of a dialog. Showing it loads the file
 * into the controls; OK writes the controls back key by key, closes the dialog and hands a newly
 * read file to the reload callback; Cancel just closes it. The visible flag ties these together,
 * as a dialog already open is not loaded again. The enabled state and colour of the path fields
 * are derived from the save choice and the EQ file box, and the lookups at the end find a control
 * by its name.
 */
#include "settings/settings_dialog.h"

#include "common/strutil.h"
#include "settings/ini_file.h"
#include "settings/settings.h"

namespace mirotaba {

// Looks at the first character only: "cfg" becomes ".cfg", while ".cfg" stays as it is. An empty
// extension stays empty and does not become a lone ".".
std::string NormalizeExtension(std::string_view ext) {
    if (ext.empty() || ext.front() == '.') return std::string(ext);
    std::string normal = ".";
    normal.append(ext);
    return normal;
}

namespace {

// A stored value as the choice it names (letters in either case), or as it is.
std::string ChoiceValue(std::string_view control, const std::string& stored) {
    // The table serves more than one control, so the control's name must match too. A stored value
    // that no choice has is returned unchanged; ButtonOKClick then finds it equal to the file's
    // value and leaves the key alone.
    for (const form2::ChoiceInfo& choice : form2::kChoices) {
        if (choice.control == control && SameAsciiText(choice.value, stored))
            return std::string(choice.value);
    }
    return stored;
}

}  // namespace

// Returns false while the dialog is open, which keeps the user's unsaved entries from being
// overwritten by a second load.
bool TForm2::Show(const std::string& iniPath) {
    if (visible_) return false;
    FormShow(iniPath);
    // Set only after the load, so an exception in FormShow leaves the dialog closed and Show can
    // be called again.
    visible_ = true;
    return true;
}

void TForm2::FormShow(const std::string& iniPath) {
    // The dialog reads the file itself, with the same defaults as the settings record.
    Settings s;
    {
        // A file that exists but cannot be read shows the defaults here. If it is still unreadable
        // at OK, the first write throws and the file is not replaced by them.
        IniFile ini(iniPath);
        LoadSettings(ini, s);
    }
    cbShowKanjiStr.Checked = s.ShowKanjiStr;
    EditDisplayLineNum.Text = IntToStr(s.DisplayLineNum);
    cbAllQuote.Checked = s.AllQuote;
    cbComma2Period.Checked = s.Comma2Period;
    cbRightTrim.Checked = s.RightTrim;
    cbTrimLeadingZero.Checked = s.TrimLeadingZero;
    cbNeedEqFile.Checked = s.NeedEqFile;
    cbCommentAfterSemicolon.Checked = s.CommentAfterSemicolon;
    cbRedefinesFirst.Checked = s.RedefinesFirst;
    cbResolveNestedCopy.Checked = s.ResolveNestedCopy;
    EditDataExt.Text = s.DataExt;
    EditCopyLibExt.Text = s.CopyExt;
    EditConfigExt.Text = s.ConfigExt;
    cbSameLengthOnly.Checked = s.SameLengthOnly;
    cbIgnoreIfFfhFound.Checked = s.IgnoreIfFfhFound;
    SelectSameDirectory(s.SameDirectory);
    EditKanjiTextPath.Text = s.KanjiTextPath;
    EditCSVPath.Text = s.CSVPath;
    EditCSVWithEqual.Text = s.CSVWithEqualPath;
    cbDifferentNameByFileType.Checked = s.DifferentNameByFileType;
    ComboInputCodePage.Value = ChoiceValue("ComboInputCodePage", s.InputCodePage);
    cbVariableRecords.Checked = s.VariableRecords;
    ComboOutputEncoding.Value = ChoiceValue("ComboOutputEncoding", s.OutputEncoding);
    cbUtf8Bom.Checked = s.Utf8Bom;
    // Has to come last, as it reads the save choice and cbNeedEqFile set above. With
    // rbSameDirectory checked it also ticks cbDifferentNameByFileType, whatever value was just
    // loaded.
    UpdateSavePathControls();
}

// Each key is written to disk on its own. If a write throws, the keys before it are already
// stored, the dialog stays open and the reload does not run. Settings without a control here, such
// as Threads, CurrentDir and GaijiTable, keep what the file says.
bool TForm2::ButtonOKClick(const std::string& iniPath) {
    // A line count that is no number stops everything before the first write.
    int32_t lineCount = StrToInt(EditDisplayLineNum.Text);

    {
        // Read anew instead of kept since FormShow: every write puts back the whole text held by
        // this object, so an older copy would undo changes made to the file while the dialog was
        // open.
        IniFile ini(iniPath);
        ini.WriteInteger("General", "DisplayLineNum", lineCount);
        ini.WriteBool("General", "SameLengthOnly", cbSameLengthOnly.Checked);
        ini.WriteBool("General", "ShowKanjiStr", cbShowKanjiStr.Checked);
        ini.WriteBool("General", "IgnoreIfFfhFound", cbIgnoreIfFfhFound.Checked);
        ini.WriteBool("General", "CommentAfterSemicolon", cbCommentAfterSemicolon.Checked);

        ini.WriteBool("CSV", "Comma2Period", cbComma2Period.Checked);
        ini.WriteBool("CSV", "RightTrim", cbRightTrim.Checked);
        ini.WriteBool("CSV", "AllQuote", cbAllQuote.Checked);
        ini.WriteBool("CSV", "TrimLeadingZero", cbTrimLeadingZero.Checked);
        ini.WriteBool("CSV", "NeedEqFile", cbNeedEqFile.Checked);

        // Only the stored value gets the dot; the edit box keeps what was typed until the next
        // FormShow.
        ini.WriteString("FileExt", "ConfigExt", NormalizeExtension(EditConfigExt.Text));
        ini.WriteString("FileExt", "CopyExt", NormalizeExtension(EditCopyLibExt.Text));
        ini.WriteString("FileExt", "DataExt", NormalizeExtension(EditDataExt.Text));

        // Every control is written, enabled or not.
        ini.WriteBool("SavePath", "SameDirectory", rbSameDirectory.Checked);
        ini.WriteBool("SavePath", "DifferentNameByFileType", cbDifferentNameByFileType.Checked);
        ini.WriteString("SavePath", "KanjiTextPath", EditKanjiTextPath.Text);
        ini.WriteString("SavePath", "CSVPath", EditCSVPath.Text);
        ini.WriteString("SavePath", "CSVWithEqualPath", EditCSVWithEqual.Text);

        // The Encoding keys and the two COPY-clause keys of General are written only when they
        // change what the file reads as, so that a file stays without them while they keep their
        // defaults.
        const Settings def = DefaultSettings();
        // The comparison ignores case, so a file that spells a value "UTF-8" keeps that spelling
        // when the control holds "utf-8".
        auto writeString = [&](std::string_view key, const std::string& value, const std::string& byDefault) {
            if (!SameAsciiText(ini.ReadString("Encoding", key, byDefault), value)) {
                ini.WriteString("Encoding", key, value);
            }
        };
        // With VariableRecords missing, the file reads as false: an unticked box writes nothing
        // and a ticked one writes "1". Unticking it later writes "0", since the file then reads as
        // true; the key is not removed.
        auto writeBool = [&](std::string_view section, std::string_view key, bool value, bool byDefault) {
            if (ini.ReadBool(section, key, byDefault) != value) ini.WriteBool(section, key, value);
        };
        writeString("InputCodePage", ComboInputCodePage.Value, def.InputCodePage);
        writeBool("Encoding", "VariableRecords", cbVariableRecords.Checked, def.VariableRecords);
        writeString("OutputEncoding", ComboOutputEncoding.Value, def.OutputEncoding);
        writeBool("Encoding", "Utf8Bom", cbUtf8Bom.Checked, def.Utf8Bom);
        writeBool("General", "RedefinesFirst", cbRedefinesFirst.Checked, def.RedefinesFirst);
        writeBool("General", "ResolveNestedCopy", cbResolveNestedCopy.Checked, def.ResolveNestedCopy);
    }
    // Cleared before the callback, so the dialog counts as closed even if the reload throws; the
    // keys are stored by then.
    visible_ = false;

    if (reload_) {
        // This object ends with the block, so the callback must not keep a reference to it.
        IniFile ini(iniPath);
        reload_(ini);
    }
    return true;
}

// The controls need no reset, because FormShow sets them all again from the file at the next Show.
void TForm2::ButtonCancelClick() {
    visible_ = false;
}

// The order matters: the save choice sets colour and enabled state for all three paths, then the
// EQ file rule overrides one of them. The path texts are never cleared, so they return when the
// fields are enabled again.
void TForm2::UpdateSavePathControls() {
    TEdit* const paths[] = {&EditKanjiTextPath, &EditCSVPath, &EditCSVWithEqual};
    if (rbSameDirectory.Checked) {
        // The earlier state of the box is not remembered: going back to a specified folder enables
        // it but leaves it ticked.
        cbDifferentNameByFileType.Checked = true;
        for (TEdit* edit : paths) edit->Color = TColor::clBtnFace;
    } else {
        for (TEdit* edit : paths) edit->Color = TColor::clWindow;
    }

    // Colour follows rbSameDirectory but the enabled state follows this button, so exactly one of
    // the two must be checked for them to agree.
    bool specify = rbSpecifySaveDirectory.Checked;
    cbDifferentNameByFileType.Enabled = specify;
    for (TEdit* edit : paths) edit->Enabled = specify;

    // Without an EQ file its folder does not matter, whatever the save choice.
    if (!cbNeedEqFile.Checked) {
        EditCSVWithEqual.Color = TColor::clBtnFace;
        EditCSVWithEqual.Enabled = false;
    }
}

// The name must match exactly, case included; an unknown one gives nullptr. The pointer refers to
// a member of this form and is valid only as long as the form is.
TCheckBox* TForm2::FindCheckBox(std::string_view name) {
    struct Entry {
        std::string_view name;
        TCheckBox TForm2::*member;
    };
    // Member pointers belong to no particular form, so one constant table serves every instance. A
    // new check box can be found only once it has an entry here.
    static constexpr Entry kBoxes[] = {
        {"cbShowKanjiStr", &TForm2::cbShowKanjiStr},
        {"cbAllQuote", &TForm2::cbAllQuote},
        {"cbComma2Period", &TForm2::cbComma2Period},
        {"cbRightTrim", &TForm2::cbRightTrim},
        {"cbTrimLeadingZero", &TForm2::cbTrimLeadingZero},
        {"cbNeedEqFile", &TForm2::cbNeedEqFile},
        {"cbCommentAfterSemicolon", &TForm2::cbCommentAfterSemicolon},
        {"cbRedefinesFirst", &TForm2::cbRedefinesFirst},
        {"cbResolveNestedCopy", &TForm2::cbResolveNestedCopy},
        {"cbSameLengthOnly", &TForm2::cbSameLengthOnly},
        {"cbIgnoreIfFfhFound", &TForm2::cbIgnoreIfFfhFound},
        {"cbDifferentNameByFileType", &TForm2::cbDifferentNameByFileType},
        {"cbVariableRecords", &TForm2::cbVariableRecords},
        {"cbUtf8Bom", &TForm2::cbUtf8Bom},
    };
    for (const Entry& e : kBoxes) {
        if (e.name == name) return &(this->*e.member);
    }
    return nullptr;
}

TComboBox* TForm2::FindComboBox(std::string_view name) {
    if (name == "ComboInputCodePage") return &ComboInputCodePage;
    if (name == "ComboOutputEncoding") return &ComboOutputEncoding;
    return nullptr;
}

TRadioButton* TForm2::FindRadioButton(std::string_view name) {
    if (name == "rbSameDirectory") return &rbSameDirectory;
    if (name == "rbSpecifySaveDirectory") return &rbSpecifySaveDirectory;
    return nullptr;
}

// Each lookup knows its own kind of control only: "cbAllQuote" gives nullptr here.
TEdit* TForm2::FindEdit(std::string_view name) {
    struct Entry {
        std::string_view name;
        TEdit TForm2::*member;
    };
    // Control names are not the file's keys: EditCopyLibExt holds CopyExt and EditCSVWithEqual
    // holds CSVWithEqualPath.
    static constexpr Entry kEdits[] = {
        {"EditDisplayLineNum", &TForm2::EditDisplayLineNum}, {"EditDataExt", &TForm2::EditDataExt},
        {"EditCopyLibExt", &TForm2::EditCopyLibExt},         {"EditConfigExt", &TForm2::EditConfigExt},
        {"EditKanjiTextPath", &TForm2::EditKanjiTextPath},   {"EditCSVPath", &TForm2::EditCSVPath},
        {"EditCSVWithEqual", &TForm2::EditCSVWithEqual},
    };
    for (const Entry& e : kEdits) {
        if (e.name == name) return &(this->*e.member);
    }
    return nullptr;
}

}  // namespace mirotaba
