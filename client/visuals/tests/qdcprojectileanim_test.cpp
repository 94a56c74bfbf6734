// The projectile's animated model: its kind, and what its destruction frees and in which order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clientvisuals/qdcprojectile.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"
#include "qdcanimfixture.h"

namespace qdcprojectileanim_test {

// Notes each object taken out of it while the object is still whole (its name read at that time).
class RemovalRecordingScene : public Scene {
public:
    using Scene::Scene;
    void RemoveObject(Gob* a_pObject) override
    {
        m_removed.emplace_back(a_pObject->GetName());
        m_nLiveAtRemoval.push_back(Gob::CountLive());
        Scene::RemoveObject(a_pObject);
    }
    std::vector<std::string> m_removed;
    std::vector<int32_t> m_nLiveAtRemoval;
};

class ProjectileAnimTest : public qdcanim_test::AnimModelTest {};

TEST_F(ProjectileAnimTest, WithoutAModelOnlyTheObjectGoes)
{
    const int32_t l_nLive = Gob::CountLive();
    auto l_pAnim = std::make_unique<CQDCProjectileAnim>();
    EXPECT_EQ(l_pAnim->m_nModelKind, CQDCAnimBase::kModelProjectile);
    EXPECT_EQ(l_pAnim->m_pModel, nullptr);
    l_pAnim.reset();
    EXPECT_EQ(Gob::CountLive(), l_nLive);
}

TEST_F(ProjectileAnimTest, ItsModelLeavesTheSceneBeforeItIsDeleted)
{
    RemovalRecordingScene l_scene("qdcprojectilescene");
    const int32_t l_nLive = Gob::CountLive();
    auto l_pAnim = std::make_unique<CQDCProjectileAnim>();
    ASSERT_EQ(l_pAnim->LoadModel(CResRef("qdc_blob"), CQDCAnimBase::kBodyPart), 1);
    ASSERT_NE(l_pAnim->m_pModel, nullptr);
    l_pAnim->SetScene(&l_scene);
    const int32_t l_nWithModel = Gob::CountLive();
    ASSERT_GT(l_nWithModel, l_nLive);
    l_pAnim.reset();
    ASSERT_EQ(l_scene.m_removed.size(), 1u);
    EXPECT_EQ(l_scene.m_removed[0], "projectile");
    // Nothing of the model had gone when the scene let it go; all of it has gone after.
    EXPECT_EQ(l_scene.m_nLiveAtRemoval[0], l_nWithModel);
    EXPECT_EQ(Gob::CountLive(), l_nLive);
}

}  // namespace qdcprojectileanim_test
