// The demo yard laid out as an area scene, shared by its offscreen test and the scene benchmark:
// the demo installation built from data/demo into the installation folder, its base data and
// module archive in a resource manager, the area's tiles read by the server's area loader, and
// every tile model placed into a scene with an area partition at its tile's centre, turned by
// its orientation, then lit by one static white light above the yard and baked.
//
// Needs QDV_SOURCE_DIR and QDV_SCRIPT_COMPILER, g_pTavBase with the installation's aliases, and
// the installation folder (qdv::path) pointing where BuildDemoInto put the installation.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamegeometry/qdstile.h"
#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdtilesetcache.h"
#include "lumarin/camera.h"
#include "lumarin/lumarininterface.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/nodedata.h"
#include "lumarin/part.h"
#include "lumarin/requestpool.h"
#include "lumarin/requestpooldraw.h"
#include "lumarin/scene.h"
#include "lumarin/vertexprimitive.h"
#include "math3d/bsp.h"
#include "math3d/quaternion.h"
#include "qddemobuild/demobuild.h"
#include "serverarea/qdsarea.h"
#include "tavbase/tavresman.h"

namespace qdv::demoyard {

// Builds the demo installation into the folder; files already there stay.
inline bool BuildDemoInto(const std::string& a_sFolder, std::string& r_sError)
{
    demobuild::DemoBuildOptions l_options;
    l_options.target = a_sFolder;
    l_options.demo = std::string(QDV_SOURCE_DIR) + "/data/demo";
    l_options.rules = std::string(QDV_SOURCE_DIR) + "/data/rules";
    l_options.texts.emplace_back(std::string(QDV_SOURCE_DIR) + "/data/host/dialog.txt");
    l_options.compiler = QDV_SCRIPT_COMPILER;
    l_options.viewer = QDV_LUMVIEW;
    std::vector<std::string> l_errors;
    std::string l_sSummary;
    if (!demobuild::BuildDemoInstallation(l_options, l_errors, l_sSummary)) {
        r_sError = "the demo installation does not build: " + (l_errors.empty() ? std::string("?") : l_errors.front());
        return false;
    }
    return true;
}

// One baked triangle in world space, counter-clockwise seen from its front.
struct YardTriangle {
    Vector m_aPoints[3];
    uint8_t m_aColours[3][4];
};

// The fixed view of the yard: from beyond its south edge, looking north and 50 degrees down.
inline void AimAtYard(Camera& r_camera)
{
    const float l_fHalf = (90.0f - 50.0f) * 3.14159265358979f / 360.0f;
    r_camera.SetFieldOfView(60.0f);
    r_camera.SetNearFar(0.5f, 120.0f);
    r_camera.SetPosition(15.0f, -4.0f, 22.0f);
    r_camera.SetOrientation(Quaternion{std::cos(l_fHalf), std::sin(l_fHalf), 0.0f, 0.0f});
}

class DemoYard {
public:
    // The light above the yard's centre that reaches every corner.
    static constexpr float kLightHeight = 8.0f;
    static constexpr float kLightRadius = 50.0f;

    DemoYard() = default;
    ~DemoYard()
    {
        // The partition owns the baked parts and the light; each part gives back its model.
        m_pScene.reset();
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        m_pArea.reset();
        m_pTileSets.reset();
        m_pInterface.reset();
        if (g_pTavResMan == m_pResMan.get()) {
            g_pTavResMan = nullptr;
        }
        m_pResMan.reset();
    }
    DemoYard(const DemoYard&) = delete;
    DemoYard& operator=(const DemoYard&) = delete;

    // Reads the installation, lays the yard out and bakes it; false with r_sError on a failure.
    bool Open(std::string& r_sError)
    {
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        if (m_pResMan->AddKeyTableFile("HD0:chitin") != 1 ||
            m_pResMan->AddEncapsulatedResourceFile("MODULES:demo") != 1) {
            r_sError = "the installation's base data or module archive does not open";
            return false;
        }
        m_pInterface = std::make_unique<CLumarinInterface>();
        m_pTileSets = std::make_unique<CQDTileSetCache>();
        m_pArea = std::make_unique<CQDSArea>(CResRef("demo_yard"), 1, CQDSArea::kInvalidObject);
        CResGFFStructRef l_top;
        if (m_pArea->m_pRes == nullptr || m_pArea->m_pRes->Demand() == nullptr || !m_pArea->m_pRes->m_bLoaded ||
            !m_pArea->m_pRes->GetTopLevelStruct(&l_top) || !m_pArea->LoadAreaHeader(m_pArea->m_pRes, &l_top) ||
            !m_pArea->LoadTiles(m_pArea->m_pRes, &l_top)) {
            r_sError = "the area demo_yard does not load";
            return false;
        }
        m_pArea->m_pRes->Release();
        m_nColumns = m_pArea->m_nWidth;
        m_nRows = m_pArea->m_nHeight;
        m_pScene = std::make_unique<Scene>("demoyard");
        m_pScene->BuildPartition(m_nColumns, m_nRows, 0, 1, CQDAreaTile::kTileSize);
        for (int32_t l_nRow = 0; l_nRow < m_nRows; ++l_nRow) {
            for (int32_t l_nColumn = 0; l_nColumn < m_nColumns; ++l_nColumn) {
                CQDSTile* l_pTile = m_pArea->GetTileAt(l_nColumn, l_nRow);
                if (l_pTile == nullptr || l_pTile->GetTileRecord() == nullptr) {
                    r_sError = "the area has no tile at " + std::to_string(l_nColumn) + ", " + std::to_string(l_nRow);
                    return false;
                }
                const std::string l_sModel = l_pTile->GetTileRecord()->GetModel().GetResRefStr().CStr();
                const Vector l_vAt{l_pTile->m_vPosition[0], l_pTile->m_vPosition[1], l_pTile->m_vPosition[2]};
                m_pScene->AddTile(l_sModel.c_str(), l_vAt, l_pTile->GetOrientation(), nullptr, nullptr);
                m_models.push_back(l_sModel);
                m_orientations.push_back(l_pTile->GetOrientation());
            }
        }
        PartLight* l_pLight = new PartLight(nullptr, nullptr);
        l_pLight->m_position = Vector{5.0f * static_cast<float>(m_nColumns), 5.0f * static_cast<float>(m_nRows),
                                      kLightHeight};
        l_pLight->UpdateWorldPosition();
        l_pLight->m_fRadius = kLightRadius;
        l_pLight->m_colour = Vector{1.0f, 1.0f, 1.0f};
        l_pLight->m_nIsDynamic = 0;
        if (m_pScene->PlacePart(l_pLight, nullptr) != 1) {
            delete l_pLight;
            r_sError = "the light does not go into the partition";
            return false;
        }
        m_pScene->ComputeStaticLighting();
        BSPNode::VisitAll(m_pScene->GetPartitionRoot(), &DemoYard::CollectNode, this);
        if (!m_sError.empty()) {
            r_sError = m_sError;
            return false;
        }
        return true;
    }

    Scene* GetScene() const { return m_pScene.get(); }
    int32_t Columns() const { return m_nColumns; }
    int32_t Rows() const { return m_nRows; }
    // Tile models and orientations row by row from the south-west.
    const std::vector<std::string>& Models() const { return m_models; }
    const std::vector<int32_t>& Orientations() const { return m_orientations; }
    // The partition's static meshes as the bake saw them: world points and their baked colours.
    const std::vector<YardTriangle>& Triangles() const { return m_triangles; }
    int32_t MeshesWithoutColours() const { return m_nUncoloured; }

private:
    static void CollectNode(BSPNode* a_pNode, void* a_pYard)
    {
        DemoYard* l_pYard = static_cast<DemoYard*>(a_pYard);
        const nodedata* l_pRecord = static_cast<const nodedata*>(a_pNode->m_pUserData);
        for (int32_t i = 0; l_pRecord != nullptr && i < l_pRecord->m_meshes.Num(); ++i) {
            l_pYard->Collect(l_pRecord->m_meshes[i]);
        }
    }

    void Collect(PartTriMesh* a_pMesh)
    {
        MdlNodeTriMesh* l_pNode =
            a_pMesh->m_pVertexPrimitive != nullptr ? a_pMesh->m_pVertexPrimitive->GetTriMeshNode() : nullptr;
        if (l_pNode == nullptr || l_pNode->m_nRender == 0 || l_pNode->m_nVertexCount <= 0) {
            return;
        }
        if (a_pMesh->m_nHasVertexColors != 1) {
            ++m_nUncoloured;
            return;
        }
        const int32_t l_nVertices = l_pNode->m_nVertexCount;
        if (l_pNode->m_nPrimitiveKind != kPrimTriangles ||
            RequestPool().GetSize(l_pNode->m_nVertexBuffer) < l_nVertices * 12 ||
            RequestPool().GetSize(a_pMesh->m_nVertexColors) < l_nVertices * 4) {
            m_sError = std::string("the mesh ") + a_pMesh->GetName() + " is not a triangle list over its vertices";
            return;
        }
        Vector l_position;
        Quaternion l_orientation;
        a_pMesh->GetWorldTransform(l_position, l_orientation);
        const float* l_pPositions = static_cast<const float*>(RequestPool().GetData(l_pNode->m_nVertexBuffer));
        const uint8_t* l_pColours = static_cast<const uint8_t*>(RequestPool().GetData(a_pMesh->m_nVertexColors));
        for (int32_t b = 0; b < l_pNode->m_indexBuffers.Num() && b < l_pNode->m_indexArrayLengths.Num(); ++b) {
            const int32_t l_nIndices = l_pNode->m_indexArrayLengths[b];
            if (RequestPool().GetSize(l_pNode->m_indexBuffers[b]) < l_nIndices * 2) {
                m_sError = std::string("the mesh ") + a_pMesh->GetName() + " has fewer indices than it counts";
                return;
            }
            const uint16_t* l_pIndices =
                static_cast<const uint16_t*>(RequestPool().GetData(l_pNode->m_indexBuffers[b]));
            for (int32_t i = 0; i + 2 < l_nIndices; i += 3) {
                YardTriangle l_triangle;
                for (int k = 0; k < 3; ++k) {
                    const int32_t l_nVertex = l_pIndices[i + k];
                    if (l_nVertex >= l_nVertices) {
                        m_sError = std::string("the mesh ") + a_pMesh->GetName() + " indexes past its vertices";
                        return;
                    }
                    const float* l_pAt = l_pPositions + 3 * l_nVertex;
                    l_triangle.m_aPoints[k] =
                        l_position + RotateVectorByQuaternion(l_orientation, Vector{l_pAt[0], l_pAt[1], l_pAt[2]});
                    for (int c = 0; c < 4; ++c) {
                        l_triangle.m_aColours[k][c] = l_pColours[4 * l_nVertex + c];
                    }
                }
                m_triangles.push_back(l_triangle);
            }
        }
    }

    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CLumarinInterface> m_pInterface;
    std::unique_ptr<CQDTileSetCache> m_pTileSets;
    std::unique_ptr<CQDSArea> m_pArea;
    std::unique_ptr<Scene> m_pScene;
    int32_t m_nColumns = 0;
    int32_t m_nRows = 0;
    std::vector<std::string> m_models;
    std::vector<int32_t> m_orientations;
    std::vector<YardTriangle> m_triangles;
    int32_t m_nUncoloured = 0;
    std::string m_sError;
};

}  // namespace qdv::demoyard
