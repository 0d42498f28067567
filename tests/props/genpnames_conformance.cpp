// The importer genpnames: on the real database it reproduces the committed
// pnames.qel and pnames.txt byte for byte; a name the numbering lacks, a
// number the files do not name, names that disagree, an ambiguous loose
// name, a General_Category group whose members differ from its mask or a
// missing file stop it with the cause, and nothing is written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/testdata.h"
#include "support/tool_run.h"

namespace {

using qeltest::read;
using qeltest::replaceOnce;
using qeltest::write;

class Genpnames : public qeltest::ImporterTest {
protected:
    Genpnames() : ImporterTest(QEL_GENPNAMES_PATH, "") {}
    std::string output(const char *name) { return scratch + "/root/datapackage/generated/" + name; }
    void expectStop(const std::vector<std::string> &messages) {
        int status;
        std::string out = runTool(status);
        EXPECT_EQ(status, 1) << out;
        for (const std::string &m : messages) EXPECT_NE(out.find(m), std::string::npos) << m << "\n" << out;
        EXPECT_NE(access(output("pnames.qel").c_str(), F_OK), 0) << "written despite the defect";
    }
    // Plants one edit in a copy of file, expects the stop, restores the file.
    void plant(const std::string &file, const std::string &from, const std::string &to,
               const std::vector<std::string> &messages) {
        SCOPED_TRACE(file + ": " + to);
        std::string text = read(ucdFile(file)), changed = text;
        replaceOnce(changed, from, to);
        write(ucdFile(file), changed);
        expectStop(messages);
        write(ucdFile(file), text);
    }
};

TEST_F(Genpnames, ReproducesTheCommittedItemBelowTheRootItCreates) {
    int status;
    std::string out = runTool(status);
    ASSERT_EQ(status, 0) << out;
    for (const char *name : {"pnames.qel", "pnames.txt"})
        EXPECT_EQ(read(output(name)), read(qeltest::sourceDir() + "/datapackage/generated/" + name))
            << name << " is stale: run the regen target";
}

TEST_F(Genpnames, StopsWhenNamesAndNumbersDoNotMatch) {
    const std::string pa = "PropertyAliases.txt", pva = "PropertyValueAliases.txt";
    // A property or value the numbering lacks.
    plant(pa, "Dash      ; Dash\n", "Dash      ; Dash\nNew       ; New_Property\n",
          {"PropertyAliases.txt:", "the property New_Property has no number"});
    plant(pva, "ea ; W         ; Wide\n", "ea ; W         ; Wide\nea ; X         ; Extra_Wide\n",
          {"PropertyValueAliases.txt:", "the value Extra_Wide of ea has no number"});
    plant(pva, "AHex; Y        ; Yes", "AHex; M        ; Maybe", {"the value M of AHex has no number"});
    // A numbered property or value the files do not name.
    plant(pa, "Dash      ; Dash\n", "", {"the property Dash (DASH) has no name in PropertyAliases.txt"});
    plant(pva, "ea ; W         ; Wide\n", "", {"the value Wide (WIDE) of East_Asian_Width has no line"});
    // Names that disagree with the numbering's.
    plant(pa, "Dep       ; Deprecated", "Depr      ; Deprecated", {"the short name of Deprecated differs"});
    plant(pva, "bc ; AL        ; Arabic_Letter", "bc ; ArL       ; Arabic_Letter", {"the short name of Arabic_Letter differs"});
    // An alias equal under loose matching to a name of another value.
    plant(pva, "sc ; Copt      ; Coptic                           ; Qaac",
          "sc ; Copt      ; Coptic                           ; Greek", {"under loose matching"});
    // A group of categories whose members are not its mask.
    plant(pva, "# Ll | Lt | Lu", "# Ll | Lt", {"the members of LC differ from U_GC_LC_MASK"});
    // A binary value named differently for one property.
    plant(pva, "Dash; Y        ; Yes                              ; T                                ; True",
          "Dash; Y        ; Yes                              ; T", {"differ from those of another binary property"});
}

TEST_F(Genpnames, StopsNamingAMissingInputFile) {
    for (const char *name : {"PropertyAliases.txt", "PropertyValueAliases.txt"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(rename(ucdFile(name).c_str(), ucdFile(std::string(name) + ".away").c_str()), 0);
        expectStop({"missing input in the UCD folder ", name});
        ASSERT_EQ(rename(ucdFile(std::string(name) + ".away").c_str(), ucdFile(name).c_str()), 0);
    }
}

}  // namespace
