#include "lumarin/iodispatcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "lumarin/asciimodel.h"
#include "lumarin/batchsource.h"
#include "lumarin/enginehooks.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/maxtree.h"
#include "lumarin/requestpool.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/modelbin.h"
#include "testsupport/modelwriter.h"
#include "testsupport/tempinstall.h"

namespace iodispatcher_test {

// A model text with one dummy root; a_extra goes before the geometry.
std::string Text(const std::string& a_sName, const std::string& a_extra = "")
{
    return "newmodel " + a_sName + "\n" + a_extra + "beginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
           "\n  parent NULL\nendnode\nendmodelgeom " + a_sName + "\ndonemodel " + a_sName + "\n";
}

// The text and compiled forms of a built model, its tree freed again.
struct Forms {
    std::string m_text;
    std::string m_compiled;
};
Forms WriteForms(Model* a_pModel)
{
    Forms l_forms{testsupport::WriteTextModel(a_pModel, testsupport::ModelListForm::kCounted),
                  qdv::test::WriteCompiledModel(a_pModel)};
    MaxTree::Delete(a_pModel);
    return l_forms;
}

// A host resource loader over one in-memory block, counting loads and give-backs.
struct HostBlock {
    std::string m_sName;
    std::string m_bytes;
    int m_nLoads = 0;
    int m_nFrees = 0;
};
HostBlock* g_pHostBlock = nullptr;

void* LoadHostBlock(const char* a_pName, const char*, int* r_pSize)
{
    if (g_pHostBlock == nullptr || g_pHostBlock->m_sName != a_pName) {
        return nullptr;
    }
    ++g_pHostBlock->m_nLoads;
    *r_pSize = static_cast<int>(g_pHostBlock->m_bytes.size());
    return g_pHostBlock->m_bytes.data();
}
void FreeHostBlock(void*)
{
    ++g_pHostBlock->m_nFrees;
}

class ModelLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        m_nLiveRequests = RequestPool().LiveRequests();
    }
    void TearDown() override
    {
        // Models holding a supermodel first: freeing them lets go of it.
        while (GetModelRegistry().Num() > 0) {
            Model* l_pModel = GetModelRegistry()[0];
            for (int32_t i = 0; i < GetModelRegistry().Num(); ++i) {
                if (GetModelRegistry()[i]->m_pSuperModel != nullptr) {
                    l_pModel = GetModelRegistry()[i];
                }
            }
            MaxTree::Delete(l_pModel);
        }
        EXPECT_EQ(RequestPool().LiveRequests(), m_nLiveRequests);
        EXPECT_EQ(CountBatchSources(), 0);
        EXPECT_EQ(GetCurrentModel(), nullptr);
        g_engineHooks.LoadResource = nullptr;
        g_engineHooks.FreeResource = nullptr;
        g_pHostBlock = nullptr;
        SetLumErrorLogPath("LM_ERROR.LOG");
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }
    void Write(const std::string& a_sFile, const std::string& a_bytes)
    {
        ASSERT_TRUE(m_install.WriteFile(a_sFile, a_bytes));
    }
    std::string Log()
    {
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    FILE* OpenFile(const std::string& a_bytes)
    {
        FILE* l_pFile = std::tmpfile();
        std::fwrite(a_bytes.data(), 1, a_bytes.size(), l_pFile);
        std::rewind(l_pFile);
        return l_pFile;
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    int32_t m_nLiveRequests = 0;
};

struct BuiltCase {
    const char* m_pName;
    Model* (*m_pBuild)(const char*);
};

// A text skin is prepared when the first object binds its bones: compared after that step, as the
// compiled form carries it.
std::string PreparedDump(Model* a_pModel)
{
    testsupport::PrepareSkinMeshes(a_pModel);
    return testsupport::DumpModel(a_pModel);
}

TEST_F(ModelLoading, TextAndCompiledFilesOfEveryGeneratedModelLoadAlikeByName)
{
    const BuiltCase l_aCases[] = {{"quad", testsupport::MakeQuadModel},   {"cube", testsupport::MakeCubeModel},
                                  {"skin", testsupport::MakeSkinModel},   {"emitter", testsupport::MakeEmitterModel},
                                  {"light", testsupport::MakeLightModel}, {"tile", testsupport::MakeTileModel},
                                  {"animated", testsupport::MakeAnimatedMeshModel}};
    for (const BuiltCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        Model* l_pMade = r_case.m_pBuild(r_case.m_pName);
        const std::string l_sFile = std::string(r_case.m_pName) + ".mdl";
        Write(l_sFile, testsupport::WriteTextModel(l_pMade, testsupport::ModelListForm::kOpen));
        MaxTree::Delete(l_pMade);

        // Text, then the compiled form of the tree it gave.
        Model* l_pText = FindOrLoadModel(r_case.m_pName);
        ASSERT_NE(l_pText, nullptr);
        EXPECT_FALSE(l_pText->IsCompiled());
        // Loaded once: the second ask finds the registered model.
        EXPECT_EQ(FindOrLoadModel(r_case.m_pName), l_pText);
        EXPECT_EQ(GetModelRegistry().Num(), 1);
        const std::string l_textDump = PreparedDump(l_pText);
        Write(l_sFile, qdv::test::WriteCompiledModel(l_pText));
        MaxTree::Delete(l_pText);
        Model* l_pCompiled = FindOrLoadModel(r_case.m_pName);
        ASSERT_NE(l_pCompiled, nullptr) << Log();
        EXPECT_TRUE(l_pCompiled->IsCompiled());
        EXPECT_EQ(FindOrLoadModel(r_case.m_pName), l_pCompiled);
        EXPECT_EQ(testsupport::DumpModel(l_pCompiled), l_textDump);

        // And the compiled tree as text again, in every list form.
        std::string l_texts[3];
        int l_nForm = 0;
        using testsupport::ModelListForm;
        for (ModelListForm l_form : {ModelListForm::kCounted, ModelListForm::kOpen, ModelListForm::kRaw}) {
            l_texts[l_nForm++] = testsupport::WriteTextModel(l_pCompiled, l_form);
        }
        MaxTree::Delete(l_pCompiled);
        for (const std::string& r_text : l_texts) {
            Write(l_sFile, r_text);
            Model* l_pAgain = FindOrLoadModel(r_case.m_pName);
            ASSERT_NE(l_pAgain, nullptr) << Log();
            EXPECT_EQ(PreparedDump(l_pAgain), l_textDump) << r_text;
            MaxTree::Delete(l_pAgain);
        }
    }
    EXPECT_FALSE(m_install.Exists("LM_ERROR.LOG"));
}

// The dump lines that a text keeps of any tree: the model's own values, the nodes and controllers.
std::string TreeLines(Model* a_pModel)
{
    const std::string l_dump = testsupport::DumpModel(a_pModel);
    std::string l_lines;
    size_t l_nStart = 0;
    while (l_nStart < l_dump.size()) {
        const size_t l_nEnd = l_dump.find('\n', l_nStart);
        const std::string l_line = l_dump.substr(l_nStart, l_nEnd - l_nStart);
        const std::string l_word = l_line.substr(l_line.find_first_not_of(' '));
        for (const char* l_pStart : {"model ", "bounds ", "node ", "controller ", "anim ", "event "}) {
            if (l_word.rfind(l_pStart, 0) == 0) {
                l_lines += l_line + "\n";
            }
        }
        l_nStart = l_nEnd + 1;
    }
    return l_lines;
}

TEST_F(ModelLoading, TreesBuiltAsCompiledLoadAsText)
{
    // Their vertex data is a byte pattern, no mesh a preparation would make; the rest reads back.
    const BuiltCase l_aCases[] = {{"quad", qdv::test::BuildQuadModel},
                                  {"skin", qdv::test::BuildSkinModel},
                                  {"emitter", qdv::test::BuildEmitterModel},
                                  {"light", qdv::test::BuildLightModel},
                                  {"animated", qdv::test::BuildAnimatedModel}};
    for (const BuiltCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        Model* l_pBuilt = r_case.m_pBuild(r_case.m_pName);
        // Only compiled models carry triggers: in text the node is a plain one.
        std::string l_expected = TreeLines(l_pBuilt);
        for (size_t l_nAt = l_expected.find("node 1057 "); l_nAt != std::string::npos;
             l_nAt = l_expected.find("node 1057 ")) {
            l_expected.replace(l_nAt, 10, "node 1 ");
        }
        Write(std::string(r_case.m_pName) + ".mdl",
              testsupport::WriteTextModel(l_pBuilt, testsupport::ModelListForm::kCounted));
        MaxTree::Delete(l_pBuilt);
        Model* l_pText = FindOrLoadModel(r_case.m_pName);
        ASSERT_NE(l_pText, nullptr) << Log();
        EXPECT_EQ(TreeLines(l_pText), l_expected);
        MaxTree::Delete(l_pText);
    }
}

TEST_F(ModelLoading, NamesThatLoadNothing)
{
    Write("null.mdl", Text("null"));
    Write("short.mdl", "ab");
    Write("damaged.mdl", std::string("\0\0\0\0\xff\xff\xff\x7f\0\0\0\0", 12));
    const char* l_aNames[] = {"null",    "NULL",    "Null",
                              "missing", "short",   "damaged",
                              "",        "../null", "sub/null",
                              "c:null",  "a\\null", "averyveryveryveryveryveryveryveryveryveryveryverylongmodelname"};
    EXPECT_EQ(FindOrLoadModel(nullptr), nullptr);
    for (const char* l_pName : l_aNames) {
        SCOPED_TRACE(l_pName);
        EXPECT_EQ(FindOrLoadModel(l_pName), nullptr);
    }
    EXPECT_EQ(GetModelRegistry().Num(), 0);
    EXPECT_NE(Log().find("blocks of"), std::string::npos);
    EXPECT_NE(Log().find("not a plain resource name"), std::string::npos);
    // A name no resource provides is not a mismatch.
    EXPECT_FALSE(m_install.Exists("LM_ERROR.LOG"));
}

TEST_F(ModelLoading, AMismatchedNameLeavesOneMessageThatTheNextReplaces)
{
    Write("door1.mdl", Text("doorx"));
    Write("door2.mdl", Text("DoorY"));
    Model* l_pFirst = FindOrLoadModel("door1");
    ASSERT_NE(l_pFirst, nullptr);
    EXPECT_STREQ(l_pFirst->m_aName, "doorx");
    EXPECT_EQ(m_install.ReadFile("LM_ERROR.LOG"), "Names Differ: doorx door1");
    // The registry knows the model only under its own name, so asking again loads again.
    Model* l_pAgain = FindOrLoadModel("DOOR1");
    ASSERT_NE(l_pAgain, nullptr);
    EXPECT_NE(l_pAgain, l_pFirst);
    EXPECT_EQ(FindOrLoadModel("DoorX"), l_pFirst);
    ASSERT_NE(FindOrLoadModel("door2"), nullptr);
    EXPECT_EQ(m_install.ReadFile("LM_ERROR.LOG"), "Names Differ: DoorY door2");
    // Only the case differs: no mismatch.
    Write("Case.mdl", Text("CASE"));
    ASSERT_NE(FindOrLoadModel("Case"), nullptr);
    EXPECT_EQ(m_install.ReadFile("LM_ERROR.LOG"), "Names Differ: DoorY door2");
}

TEST_F(ModelLoading, SupermodelsLoadByNameAndFreeingDropsOneReference)
{
    Forms l_base = WriteForms(qdv::test::BuildQuadModel("base"));
    Write("base.mdl", l_base.m_compiled);
    Write("child.mdl", Text("child", "setsupermodel child base\n"));
    Model* l_pChild = FindOrLoadModel("child");
    ASSERT_NE(l_pChild, nullptr);
    Model* l_pBase = FindRegisteredModel("base");
    ASSERT_NE(l_pBase, nullptr);
    EXPECT_EQ(l_pChild->m_pSuperModel, l_pBase);
    EXPECT_EQ(l_pBase->m_nRefCount, 1);

    // A compiled model names its supermodel too: the registered one is shared.
    Model* l_pBuilt = qdv::test::BuildQuadModel("second");
    std::strcpy(l_pBuilt->m_aSuperModelName, "BASE");
    Write("second.mdl", WriteForms(l_pBuilt).m_compiled);
    Model* l_pSecond = FindOrLoadModel("second");
    ASSERT_NE(l_pSecond, nullptr);
    EXPECT_EQ(l_pSecond->m_pSuperModel, l_pBase);
    EXPECT_EQ(l_pBase->m_nRefCount, 2);

    Model::AddRef(l_pChild, this);
    EXPECT_EQ(MaxTree::Unref(l_pChild, this), 0);
    EXPECT_EQ(FindRegisteredModel("child"), nullptr);
    EXPECT_EQ(l_pBase->m_nRefCount, 1);
    // The last holder gone, the supermodel goes too.
    MaxTree::Delete(l_pSecond);
    EXPECT_EQ(GetModelRegistry().Num(), 0);
}

TEST_F(ModelLoading, SupermodelChainsBackOrTooDeepAreRefused)
{
    // Two texts naming each other, a compiled model naming a text that names it back, a text whose resource name is its
    // own supermodel under another model name, and a chain too deep.
    Write("ping.mdl", Text("ping", "setsupermodel ping pong\n"));
    Write("pong.mdl", Text("pong", "setsupermodel pong ping\n"));
    Model* l_pBuilt = qdv::test::BuildQuadModel("bin");
    std::strcpy(l_pBuilt->m_aSuperModelName, "txt");
    Write("bin.mdl", WriteForms(l_pBuilt).m_compiled);
    Write("txt.mdl", Text("txt", "setsupermodel txt bin\n"));
    Write("self.mdl", Text("other", "setsupermodel other self\n"));
    for (int i = 0; i < 40; ++i) {
        const std::string l_sName = "deep" + std::to_string(i);
        Write(l_sName + ".mdl", Text(l_sName, "setsupermodel " + l_sName + " deep" + std::to_string(i + 1) + "\n"));
    }
    Write("deep40.mdl", Text("deep40"));
    const char* l_aNames[] = {"ping", "pong", "bin", "txt", "self", "deep0"};
    for (const char* l_pName : l_aNames) {
        SCOPED_TRACE(l_pName);
        EXPECT_EQ(FindOrLoadModel(l_pName), nullptr);
        // Nothing of the chain stays half built in the registry.
        EXPECT_EQ(GetModelRegistry().Num(), 0);
    }
    EXPECT_NE(Log().find("returns to a model being loaded"), std::string::npos);
    // The end of the deep chain alone loads.
    EXPECT_NE(FindOrLoadModel("deep30"), nullptr);
    MaxTree::Delete(FindRegisteredModel("deep30"));

    // Read from open files, text and compiled: the chain back is cut where it returns, so the supermodel that named the
    // file's model fails and the file's model loads without it.
    Write("back.mdl", Text("back", "setsupermodel back opened\n"));
    Model* l_pText = LoadModelFromFile(OpenFile(Text("opened", "setsupermodel opened back\n")));
    ASSERT_NE(l_pText, nullptr);
    EXPECT_EQ(l_pText->m_pSuperModel, nullptr);
    Write("back.mdl", Text("back", "setsupermodel back bin\n"));
    l_pBuilt = qdv::test::BuildQuadModel("bin");
    std::strcpy(l_pBuilt->m_aSuperModelName, "back");
    Model* l_pCompiled = LoadModelFromFile(OpenFile(WriteForms(l_pBuilt).m_compiled));
    ASSERT_NE(l_pCompiled, nullptr);
    EXPECT_EQ(l_pCompiled->m_pSuperModel, nullptr);
    EXPECT_EQ(FindRegisteredModel("back"), nullptr);
    EXPECT_EQ(GetModelRegistry().Num(), 2);
}

TEST_F(ModelLoading, HostResourcesAreGivenBackOnce)
{
    HostBlock l_block;
    g_pHostBlock = &l_block;
    g_engineHooks.LoadResource = LoadHostBlock;
    g_engineHooks.FreeResource = FreeHostBlock;
    const Forms l_forms = WriteForms(qdv::test::BuildSkinModel("hosted"));
    l_block.m_sName = "hosted";
    // A plain file of the same name loses to the host's resource.
    Write("hosted.mdl", Text("hosted"));

    l_block.m_bytes = l_forms.m_compiled;
    Model* l_pModel = FindOrLoadModel("hosted");
    ASSERT_NE(l_pModel, nullptr);
    EXPECT_TRUE(l_pModel->IsCompiled());
    EXPECT_EQ(l_block.m_nLoads, 1);
    EXPECT_EQ(l_block.m_nFrees, 1);
    MaxTree::Delete(l_pModel);
    EXPECT_EQ(l_block.m_nFrees, 1);

    // Text is read from its start again: two loads, each given back.
    l_block.m_bytes = l_forms.m_text;
    l_pModel = FindOrLoadModel("hosted");
    ASSERT_NE(l_pModel, nullptr);
    EXPECT_FALSE(l_pModel->IsCompiled());
    EXPECT_EQ(l_block.m_nLoads, 3);
    EXPECT_EQ(l_block.m_nFrees, 3);

    // A compiled block cut short is refused and given back all the same.
    MaxTree::Delete(l_pModel);
    l_block.m_bytes = l_forms.m_compiled.substr(0, l_forms.m_compiled.size() - 1);
    EXPECT_EQ(FindOrLoadModel("hosted"), nullptr);
    EXPECT_EQ(l_block.m_nFrees, l_block.m_nLoads);
}

TEST_F(ModelLoading, ModelsFromOpenFiles)
{
    EXPECT_EQ(LoadModelFromFile(nullptr), nullptr);
    EXPECT_EQ(LoadModelFromFile(OpenFile("")), nullptr);
    EXPECT_EQ(LoadModelFromFile(OpenFile(std::string("\0\0", 2))), nullptr);

    // Comments, empty lines and trailing blanks are skipped; only the commands run.
    Model* l_pText = LoadModelFromFile(OpenFile("# newmodel wrong\n\n" + Text("opened", "ignorefog 1   \t\n")));
    ASSERT_NE(l_pText, nullptr);
    EXPECT_STREQ(l_pText->m_aName, "opened");
    EXPECT_EQ(l_pText->m_nFog, 0);

    // Another model of the name wins over the one read.
    const Forms l_forms = WriteForms(qdv::test::BuildLightModel("OPENED"));
    EXPECT_EQ(LoadModelFromFile(OpenFile(l_forms.m_compiled)), l_pText);
    EXPECT_EQ(LoadModelFromFile(OpenFile(Text("Opened"))), l_pText);
    EXPECT_EQ(GetModelRegistry().Num(), 1);

    // Even when the registered model is the supermodel of the new one's supermodel.
    Model* l_pChained = LoadModelFromFile(
        OpenFile(Text("middle", "setsupermodel middle opened\n") + Text("opened", "setsupermodel opened middle\n")));
    EXPECT_EQ(l_pChained, l_pText);
    ASSERT_EQ(FindRegisteredModel("opened"), l_pText);
    EXPECT_EQ(l_pText->m_nRefCount, 0);
    EXPECT_EQ(FindRegisteredModel("middle"), nullptr);

    MaxTree::Delete(l_pText);
    Model* l_pCompiled = LoadModelFromFile(OpenFile(l_forms.m_compiled));
    ASSERT_NE(l_pCompiled, nullptr);
    EXPECT_TRUE(l_pCompiled->IsCompiled());
    EXPECT_EQ(CountBatchSources(), 0);
}

}  // namespace iodispatcher_test
