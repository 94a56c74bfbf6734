#include "testsupport/modelwriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "lumarin/mdlnode.h"

namespace testsupport {

namespace modelwriter_cpp {

std::string Format(const char* a_pFormat, double a_a = 0, double a_b = 0, double a_c = 0, double a_d = 0)
{
    char l_aText[256];
    std::snprintf(l_aText, sizeof(l_aText), a_pFormat, a_a, a_b, a_c, a_d);
    return l_aText;
}

std::string Floats(const float* a_pValues, int a_nCount)
{
    std::string l_text;
    for (int i = 0; i < a_nCount; ++i) {
        char l_aText[32];
        std::snprintf(l_aText, sizeof(l_aText), "%s%.6g", i > 0 ? " " : "", static_cast<double>(a_pValues[i]));
        l_text += l_aText;
    }
    return l_text;
}

std::string VectorText(const Vector& a_v)
{
    const float l_a[3] = {a_v.x, a_v.y, a_v.z};
    return Floats(l_a, 3);
}

// Writes a list in the form asked for; a_line gives the text of element i,
// a_pRaw its bytes.
template <class T, class LINE>
void WriteList(std::string& r_text, const char* a_pKeyword, const List<T>& a_list, ModelListForm a_form, LINE a_line,
               bool a_bRawAllowed = true)
{
    ModelListForm l_form = a_form == ModelListForm::kRaw && !a_bRawAllowed ? ModelListForm::kCounted : a_form;
    r_text += a_pKeyword;
    if (l_form == ModelListForm::kRaw) {
        r_text += " " + std::to_string(a_list.Num()) + " r\n";
        r_text.append(reinterpret_cast<const char*>(a_list.Data()), static_cast<size_t>(a_list.Num()) * sizeof(T));
        return;
    }
    if (l_form == ModelListForm::kCounted) {
        r_text += " " + std::to_string(a_list.Num());
    }
    r_text += "\n";
    for (int32_t i = 0; i < a_list.Num(); ++i) {
        r_text += "  " + a_line(a_list[i]) + "\n";
    }
    if (l_form == ModelListForm::kOpen) {
        r_text += "endlist\n";
    }
}

const char* ControllerWord(const MdlNode* a_pNode, int32_t a_nType)
{
    switch (a_nType) {
        case kControllerPosition: return "position";
        case kControllerOrientation: return "orientation";
        case kControllerScale: return "scale";
        default: break;
    }
    if (MdlNodeFlagsAre(a_pNode->m_nFlags, kMdlNodeLight)) {
        switch (a_nType) {
            case kControllerLightColor: return "color";
            case kControllerLightRadius: return "radius";
            case kControllerLightShadowRadius: return "shadowradius";
            case kControllerLightVerticalDisplacement: return "verticaldisplacement";
            case kControllerLightMultiplier: return "multiplier";
            default: return nullptr;
        }
    }
    if (MdlNodeFlagsAre(a_pNode->m_nFlags, kMdlNodeEmitter)) {
        const MdlControllerName* l_pName = FindEmitterControllerByType(a_nType);
        return l_pName != nullptr ? l_pName->m_pName : nullptr;
    }
    if (MdlNodeFlagsAre(a_pNode->m_nFlags, kMdlNodeTriMesh)) {
        return a_nType == kControllerSelfIllumColor ? "selfillumcolor"
               : a_nType == kControllerAlpha        ? "alpha"
                                                    : nullptr;
    }
    return nullptr;
}

// Keys of four values are read as an axis and an angle: a unit quaternion is
// written that way.
void QuaternionAsAxisAngle(const float* a_pXYZW, float* r_pAxisAngle)
{
    const float l_fW = std::fmax(-1.0f, std::fmin(1.0f, a_pXYZW[3]));
    const float l_fAngle = 2.0f * std::acos(l_fW);
    const float l_fSin = std::sqrt(1.0f - l_fW * l_fW);
    if (l_fSin < 1e-6f) {
        r_pAxisAngle[0] = 1.0f;
        r_pAxisAngle[1] = 0.0f;
        r_pAxisAngle[2] = 0.0f;
    }
    else {
        for (int i = 0; i < 3; ++i) {
            r_pAxisAngle[i] = a_pXYZW[i] / l_fSin;
        }
    }
    r_pAxisAngle[3] = l_fAngle;
}

void WriteControllers(std::string& r_text, const MdlNode* a_pNode, ModelListForm a_form)
{
    for (int32_t c = 0; c < a_pNode->m_controllers.Num(); ++c) {
        const NewController& r_controller = a_pNode->m_controllers[c];
        const char* l_pWord = ControllerWord(a_pNode, r_controller.m_nType);
        if (l_pWord == nullptr) {
            continue;
        }
        const bool l_bBezier = (r_controller.m_nColumns & 0x10) != 0;
        const int l_nColumns = r_controller.m_nColumns & 0x0F;
        const int l_nPerRow = l_bBezier ? l_nColumns * 3 : r_controller.m_nColumns;
        struct Key {
            float m_aValues[10] = {};
            int32_t m_nCount = 0;
        };
        List<Key> l_keys;
        const float* l_pTimes = a_pNode->ControllerTimes(r_controller);
        const float* l_pValues = a_pNode->ControllerValues(r_controller);
        for (int32_t r = 0; r < r_controller.m_nRows; ++r) {
            Key l_key;
            l_key.m_aValues[0] = l_pTimes[r];
            for (int v = 0; v < l_nPerRow && v < 9; ++v) {
                l_key.m_aValues[v + 1] = l_pValues[r * l_nPerRow + v];
            }
            l_key.m_nCount = l_nPerRow + 1;
            l_keys.Add(l_key);
        }
        const std::string l_keyword = std::string(l_pWord) + (l_bBezier ? "bezierkey" : "key");
        WriteList(r_text, l_keyword.c_str(), l_keys, a_form, [](const Key& a_key) {
            if (a_key.m_nCount == 5) {
                float l_aLine[5] = {a_key.m_aValues[0]};
                QuaternionAsAxisAngle(a_key.m_aValues + 1, l_aLine + 1);
                return Floats(l_aLine, 5);
            }
            return Floats(a_key.m_aValues, a_key.m_nCount);
        });
    }
}

void WriteMesh(std::string& r_text, MdlNodeTriMesh* a_pMesh, ModelListForm a_form)
{
    for (int i = 0; i < MdlNodeTriMesh::kTextureSets; ++i) {
        if (a_pMesh->m_aTextureNames[i][0] != '\0') {
            r_text += "texture" + std::to_string(i) + " " + a_pMesh->m_aTextureNames[i] + "\n";
        }
    }
    r_text += "diffuse " + VectorText(a_pMesh->m_vDiffuse) + "\n";
    r_text += "ambient " + VectorText(a_pMesh->m_vAmbient) + "\n";
    r_text += "specular " + VectorText(a_pMesh->m_vSpecular) + "\n";
    r_text += Format("shininess %.6g\n", static_cast<double>(a_pMesh->m_fShininess));
    r_text += Format("shadow %.0f\ntransparencyhint %.0f\nbeaming %.0f\nrender %.0f\n", a_pMesh->m_nShadow,
                     a_pMesh->m_nTransparencyHint, a_pMesh->m_nBeaming, a_pMesh->m_nRender);
    r_text += Format("tilefade %.0f\nrotatetexture %.0f\nlightmapped %.0f\n", a_pMesh->m_nTileFade,
                     a_pMesh->m_nRotateTexture, a_pMesh->m_nLightmapped);
    const MdlNodeTriMesh_PostProcess* l_pData = a_pMesh->m_pPostProcess;
    if (l_pData != nullptr) {
        WriteList(r_text, "verts", l_pData->m_verts, a_form, VectorText);
        static const char* const s_apTVerts[] = {"tverts", "tverts1", "tverts2", "tverts3"};
        for (int i = 0; i < 4; ++i) {
            if (l_pData->m_tverts[i].Num() > 0) {
                WriteList(r_text, s_apTVerts[i], l_pData->m_tverts[i], a_form, VectorText);
            }
        }
        if (l_pData->m_colors.Num() > 0) {
            WriteList(r_text, "colors", l_pData->m_colors, a_form, VectorText);
        }
        WriteList(
            r_text, "faces", l_pData->m_faces, a_form,
            [](const MaxFace_PostProcess& a_face) {
                char l_aText[160];
                std::snprintf(l_aText, sizeof(l_aText), "%d %d %d %d %d %d %d %d", a_face.m_aVertexIndices[0],
                              a_face.m_aVertexIndices[1], a_face.m_aVertexIndices[2], a_face.m_nSmoothingGroup,
                              a_face.m_aTextureVertexIndices[0], a_face.m_aTextureVertexIndices[1],
                              a_face.m_aTextureVertexIndices[2], a_face.m_nSurfaceId);
                return std::string(l_aText);
            },
            false);
    }
    if (MdlNodeSkin* l_pSkin = a_pMesh->AsSkin()) {
        WriteList(
            r_text, "weights", l_pSkin->m_weights, a_form,
            [](const SkinVertexWeight& a_weight) {
                std::string l_line;
                for (int i = 0; i < a_weight.m_nPairs; ++i) {
                    l_line += std::string(i > 0 ? " " : "") + a_weight.m_aBoneNames[i] +
                              Format(" %.6g", static_cast<double>(a_weight.m_aWeights[i]));
                }
                return l_line;
            },
            false);
        WriteList(r_text, "tbone_ref_inv", l_pSkin->m_boneRefInvPositions, a_form, VectorText);
    }
    if (MdlNodeAnimMesh* l_pAnim = a_pMesh->AsAnimMesh()) {
        r_text += Format("sampleperiod %.6g\n", static_cast<double>(l_pAnim->m_fSamplePeriod));
        WriteList(r_text, "animverts", l_pAnim->m_animVerts, a_form, VectorText);
        WriteList(r_text, "animtverts", l_pAnim->m_animTVerts, a_form, VectorText);
    }
}

void WriteBox(std::string& r_text, const AABBTreeNode* a_pBox, bool a_bFirst)
{
    char l_aText[256];
    std::snprintf(l_aText, sizeof(l_aText), "%s%.6g %.6g %.6g %.6g %.6g %.6g %d %d\n", a_bFirst ? "aabb " : "  ",
                  static_cast<double>(a_pBox->m_vMin.x), static_cast<double>(a_pBox->m_vMin.y),
                  static_cast<double>(a_pBox->m_vMin.z), static_cast<double>(a_pBox->m_vMax.x),
                  static_cast<double>(a_pBox->m_vMax.y), static_cast<double>(a_pBox->m_vMax.z), a_pBox->m_nFace,
                  a_pBox->m_nFurther);
    r_text += l_aText;
    if (a_pBox->m_nFace == -1) {
        for (const AABBTreeNode* l_pChild : a_pBox->m_apChildren) {
            if (l_pChild != nullptr) {
                WriteBox(r_text, l_pChild, false);
            }
        }
    }
}

const char* TypeWord(int32_t a_nFlags)
{
    switch (MdlNodeKindOf(a_nFlags)) {
        case kMdlNodeLight: return "light";
        case kMdlNodeEmitter: return "emitter";
        case kMdlNodeCamera: return "camera";
        case kMdlNodeReference: return "reference";
        case kMdlNodeTriMesh: return "trimesh";
        case kMdlNodeSkin: return "skin";
        case kMdlNodeAnimMesh: return "animmesh";
        case kMdlNodeDanglyMesh: return "danglymesh";
        case kMdlNodeAABB: return "aabb";
        default: return "dummy";
    }
}

void WriteNode(std::string& r_text, MdlNode* a_pNode, ModelListForm a_form)
{
    r_text += std::string("node ") + TypeWord(a_pNode->m_nFlags) + " " + a_pNode->m_aName + "\n";
    r_text += std::string("  parent ") + (a_pNode->m_pParent != nullptr ? a_pNode->m_pParent->m_aName : "NULL") + "\n";
    r_text += "  inheritcolor " + std::to_string(a_pNode->m_nInheritColor) + "\n";
    WriteControllers(r_text, a_pNode, a_form);
    if (MdlNodeLight* l_pLight = a_pNode->AsLight()) {
        r_text += Format("  flareradius %.6g\n", static_cast<double>(l_pLight->m_fFlareRadius));
        r_text += "  lightpriority " + std::to_string(l_pLight->m_nLightPriority) + "\n";
        r_text += "  generateflare " + std::to_string(l_pLight->m_nGenerateFlare) + "\n";
        WriteList(
            r_text, "texturenames", l_pLight->m_flareTextureNames, a_form,
            [](char* a_pName) { return std::string(a_pName); }, false);
        WriteList(r_text, "flaresizes", l_pLight->m_flareSizes, a_form, [](float a_f) { return Floats(&a_f, 1); });
        WriteList(r_text, "flarepositions", l_pLight->m_flarePositions, a_form,
                  [](float a_f) { return Floats(&a_f, 1); });
        WriteList(r_text, "flarecolorshifts", l_pLight->m_flareColorShifts, a_form, VectorText);
    }
    if (MdlNodeEmitter* l_pEmitter = a_pNode->AsEmitter()) {
        static const char* const s_apFlags[] = {"p2p",           "p2p_sel", "affectedByWind", "m_isTinted",
                                                "bounce",        "random",  "inherit",        "inheritvel",
                                                "inherit_local", "splat",   "inherit_part"};
        for (int i = 0; i < 11; ++i) {
            if ((l_pEmitter->m_nEmitterFlags & (1 << i)) != 0) {
                r_text += std::string("  ") + s_apFlags[i] + " 1\n";
            }
        }
        r_text += "  renderorder " + std::to_string(l_pEmitter->m_nRenderOrder) + "\n";
        r_text += "  spawntype " + std::to_string(l_pEmitter->m_nSpawnType) + "\n";
        r_text += "  xgrid " + std::to_string(l_pEmitter->m_nXGrid) + "\n";
        r_text += "  ygrid " + std::to_string(l_pEmitter->m_nYGrid) + "\n";
        for (const auto& r_word :
             {std::make_pair("update", l_pEmitter->m_aUpdate), std::make_pair("render", l_pEmitter->m_aRender),
              std::make_pair("blend", l_pEmitter->m_aBlend), std::make_pair("texture", l_pEmitter->m_aTexture),
              std::make_pair("chunkName", l_pEmitter->m_aChunkName)}) {
            if (r_word.second[0] != '\0') {
                r_text += std::string("  ") + r_word.first + " " + r_word.second + "\n";
            }
        }
        r_text += Format("  deadspace %.6g\n", static_cast<double>(l_pEmitter->m_fDeadSpace));
    }
    if (MdlNodeReference* l_pReference = a_pNode->AsReference()) {
        r_text += std::string("  refModel ") + l_pReference->m_aRefModel + "\n";
    }
    if (MdlNodeTriMesh* l_pMesh = a_pNode->AsTriMesh()) {
        WriteMesh(r_text, l_pMesh, a_form);
    }
    if (MdlNodeAABB* l_pAABB = a_pNode->AsAABB(); l_pAABB != nullptr && l_pAABB->m_pBoxTree != nullptr) {
        WriteBox(r_text, l_pAABB->m_pBoxTree, true);
    }
    r_text += "endnode\n";
    for (int32_t i = 0; i < a_pNode->m_children.Num(); ++i) {
        WriteNode(r_text, a_pNode->m_children[i], a_form);
    }
}

void DumpNode(std::string& r_text, MdlNode* a_pNode, int a_nDepth)
{
    const std::string l_indent(static_cast<size_t>(a_nDepth) * 2, ' ');
    r_text += l_indent + "node " + std::to_string(a_pNode->m_nFlags) + " " + a_pNode->m_aName + " #" +
              std::to_string(a_pNode->m_nNodeNumber) + " inheritcolor " + std::to_string(a_pNode->m_nInheritColor) +
              "\n";
    for (int32_t c = 0; c < a_pNode->m_controllers.Num(); ++c) {
        const NewController& r_controller = a_pNode->m_controllers[c];
        const int l_nPerRow =
            (r_controller.m_nColumns & 0x10) != 0 ? (r_controller.m_nColumns & 0x0F) * 3 : r_controller.m_nColumns;
        r_text += l_indent + Format(" controller %.0f rows %.0f columns %.0f:", r_controller.m_nType,
                                    r_controller.m_nRows, r_controller.m_nColumns);
        for (int32_t r = 0; r < r_controller.m_nRows; ++r) {
            r_text += Format(" %.4f", static_cast<double>(a_pNode->ControllerTimes(r_controller)[r]));
        }
        for (int32_t v = 0; v < r_controller.m_nRows * l_nPerRow; ++v) {
            r_text += Format(" %.4f", static_cast<double>(a_pNode->ControllerValues(r_controller)[v]));
        }
        r_text += "\n";
    }
    auto l_vectors = [&](const char* a_pName, const List<Vector>& a_list) {
        r_text += l_indent + " " + a_pName + ":";
        for (int32_t i = 0; i < a_list.Num(); ++i) {
            r_text += Format(" (%.4f %.4f %.4f)", static_cast<double>(a_list[i].x), static_cast<double>(a_list[i].y),
                             static_cast<double>(a_list[i].z));
        }
        r_text += "\n";
    };
    auto l_floats = [&](const char* a_pName, const List<float>& a_list) {
        r_text += l_indent + " " + a_pName + ":";
        for (int32_t i = 0; i < a_list.Num(); ++i) {
            r_text += Format(" %.4f", static_cast<double>(a_list[i]));
        }
        r_text += "\n";
    };
    if (MdlNodeLight* l_pLight = a_pNode->AsLight()) {
        r_text += l_indent + Format(" flare radius %.4f priority %.0f generate %.0f", l_pLight->m_fFlareRadius,
                                    l_pLight->m_nLightPriority, l_pLight->m_nGenerateFlare);
        for (int32_t i = 0; i < l_pLight->m_flareTextureNames.Num(); ++i) {
            r_text += std::string(" ") + l_pLight->m_flareTextureNames[i];
        }
        r_text += "\n";
        l_floats("flaresizes", l_pLight->m_flareSizes);
        l_floats("flarepositions", l_pLight->m_flarePositions);
        l_vectors("flarecolorshifts", l_pLight->m_flareColorShifts);
    }
    if (MdlNodeEmitter* l_pEmitter = a_pNode->AsEmitter()) {
        r_text += l_indent +
                  Format(" emitter flags %.0f order %.0f spawn %.0f grid %.0f", l_pEmitter->m_nEmitterFlags,
                         l_pEmitter->m_nRenderOrder, l_pEmitter->m_nSpawnType, l_pEmitter->m_nXGrid) +
                  Format("x%.0f dead %.4f ", l_pEmitter->m_nYGrid, static_cast<double>(l_pEmitter->m_fDeadSpace)) +
                  l_pEmitter->m_aUpdate + "/" + l_pEmitter->m_aRender + "/" + l_pEmitter->m_aBlend + "/" +
                  l_pEmitter->m_aTexture + "/" + l_pEmitter->m_aChunkName + "\n";
    }
    if (MdlNodeReference* l_pReference = a_pNode->AsReference()) {
        r_text += l_indent + " refModel " + l_pReference->m_aRefModel + "\n";
    }
    if (MdlNodeTriMesh* l_pMesh = a_pNode->AsTriMesh()) {
        r_text += l_indent + " textures";
        for (const auto& r_name : l_pMesh->m_aTextureNames) {
            r_text += std::string(" ") + r_name;
        }
        r_text += "\n" + l_indent + " material " + VectorText(l_pMesh->m_vDiffuse) + " / " +
                  VectorText(l_pMesh->m_vAmbient) + " / " + VectorText(l_pMesh->m_vSpecular) +
                  Format(" / %.4f", static_cast<double>(l_pMesh->m_fShininess)) + "\n";
        r_text += l_indent +
                  Format(" shadow %.0f hint %.0f beaming %.0f render %.0f", l_pMesh->m_nShadow,
                         l_pMesh->m_nTransparencyHint, l_pMesh->m_nBeaming, l_pMesh->m_nRender) +
                  Format(" tilefade %.0f rotate %.0f lightmapped %.0f faces %.0f\n", l_pMesh->m_nTileFade,
                         l_pMesh->m_nRotateTexture, l_pMesh->m_nLightmapped, l_pMesh->m_faces.Num());
        // What preparation made: the welded vertices and the faces over them.
        r_text += l_indent + Format(" prepared vertices %.0f sets %.0f area %.4f", l_pMesh->m_nVertexCount,
                                    l_pMesh->m_nTextureSetCount, static_cast<double>(l_pMesh->m_fSurfaceArea)) +
                  Format(" radius %.4f\n", static_cast<double>(l_pMesh->m_fRadius));
        r_text += l_indent + " prepared faces:";
        for (int32_t i = 0; i < l_pMesh->m_faces.Num(); ++i) {
            const MaxFace& r_face = l_pMesh->m_faces[i];
            r_text += Format(" [%.0f %.0f %.0f", r_face.m_aVertexIndices[0], r_face.m_aVertexIndices[1],
                             r_face.m_aVertexIndices[2]) +
                      Format(" s%.0f n", r_face.m_nSurfaceId) + VectorText(r_face.m_vPlaneNormal) +
                      Format(" d%.4f]", static_cast<double>(r_face.m_fPlaneDistance));
        }
        r_text += "\n";
        if (const MdlNodeTriMesh_PostProcess* l_pData = l_pMesh->m_pPostProcess) {
            l_vectors("verts", l_pData->m_verts);
            for (int i = 0; i < 4; ++i) {
                l_vectors("tverts", l_pData->m_tverts[i]);
            }
            l_vectors("colors", l_pData->m_colors);
            r_text += l_indent + " faces:";
            for (int32_t i = 0; i < l_pData->m_faces.Num(); ++i) {
                const MaxFace_PostProcess& r_face = l_pData->m_faces[i];
                r_text += Format(" [%.0f %.0f %.0f", r_face.m_aVertexIndices[0], r_face.m_aVertexIndices[1],
                                 r_face.m_aVertexIndices[2]) +
                          Format(" g%.0f t%.0f %.0f %.0f", r_face.m_nSmoothingGroup, r_face.m_aTextureVertexIndices[0],
                                 r_face.m_aTextureVertexIndices[1], r_face.m_aTextureVertexIndices[2]) +
                          Format(" s%.0f]", r_face.m_nSurfaceId);
            }
            r_text += "\n";
        }
    }
    if (MdlNodeSkin* l_pSkin = a_pNode->AsSkin()) {
        r_text += l_indent + " weights:";
        for (int32_t i = 0; i < l_pSkin->m_weights.Num(); ++i) {
            const SkinVertexWeight& r_weight = l_pSkin->m_weights[i];
            r_text += Format(" [%.0f", r_weight.m_nPairs);
            for (int b = 0; b < SkinVertexWeight::kBones; ++b) {
                r_text += std::string(" ") + r_weight.m_aBoneNames[b] +
                          Format(" %.4f", static_cast<double>(r_weight.m_aWeights[b]));
            }
            r_text += "]";
        }
        r_text += "\n";
        l_vectors("tbone_ref_inv", l_pSkin->m_boneRefInvPositions);
    }
    if (MdlNodeAnimMesh* l_pAnim = a_pNode->AsAnimMesh()) {
        r_text += l_indent + Format(" sampleperiod %.4f\n", static_cast<double>(l_pAnim->m_fSamplePeriod));
        l_vectors("animverts", l_pAnim->m_animVerts);
        l_vectors("animtverts", l_pAnim->m_animTVerts);
    }
    if (MdlNodeAABB* l_pAABB = a_pNode->AsAABB()) {
        List<const AABBTreeNode*> l_pending;
        if (l_pAABB->m_pBoxTree != nullptr) {
            l_pending.Add(l_pAABB->m_pBoxTree);
        }
        r_text += l_indent + " boxes:";
        while (l_pending.Num() > 0) {
            const AABBTreeNode* l_pBox = l_pending[l_pending.Num() - 1];
            l_pending.RemoveAt(l_pending.Num() - 1);
            r_text += " [" + VectorText(l_pBox->m_vMin) + " " + VectorText(l_pBox->m_vMax) +
                      Format(" %.0f %.0f]", l_pBox->m_nFace, l_pBox->m_nFurther);
            for (const AABBTreeNode* l_pChild : l_pBox->m_apChildren) {
                if (l_pChild != nullptr) {
                    l_pending.Add(l_pChild);
                }
            }
        }
        r_text += "\n";
    }
    for (int32_t i = 0; i < a_pNode->m_children.Num(); ++i) {
        DumpNode(r_text, a_pNode->m_children[i], a_nDepth + 1);
    }
}

}  // namespace modelwriter_cpp

std::string WriteTextModel(Model* a_pModel, ModelListForm a_form)
{
    using namespace modelwriter_cpp;
    std::string l_text = std::string("# generated\nnewmodel ") + a_pModel->m_aName + "\n";
    if (a_pModel->m_aSuperModelName[0] != '\0') {
        l_text += std::string("setsupermodel ") + a_pModel->m_aName + " " + a_pModel->m_aSuperModelName + "\n";
    }
    static const char* const s_apClasses[] = {nullptr, "effect", "tile",  nullptr, "character",
                                              nullptr, nullptr,  nullptr, "door"};
    if (a_pModel->m_nClassification <= 8 && s_apClasses[a_pModel->m_nClassification] != nullptr) {
        l_text += std::string("classification ") + s_apClasses[a_pModel->m_nClassification] + "\n";
    }
    if (a_pModel->m_nFog == 0) {
        l_text += "ignorefog 1\n";
    }
    l_text += Format("setanimationscale %.6g\n", static_cast<double>(a_pModel->m_fAnimationScale));
    l_text += std::string("beginmodelgeom ") + a_pModel->m_aName + "\n";
    l_text += "bmin " + VectorText(a_pModel->m_vBoundsMin) + "\nbmax " + VectorText(a_pModel->m_vBoundsMax) + "\n";
    l_text += Format("radius %.6g\n", static_cast<double>(a_pModel->m_fRadius));
    if (a_pModel->m_pRoot != nullptr) {
        WriteNode(l_text, a_pModel->m_pRoot, a_form);
    }
    l_text += std::string("endmodelgeom ") + a_pModel->m_aName + "\n";
    for (int32_t i = 0; i < a_pModel->m_animations.Num(); ++i) {
        Animation* l_pAnimation = a_pModel->m_animations[i];
        l_text += std::string("newanim ") + l_pAnimation->m_aName + " " + a_pModel->m_aName + "\n";
        l_text += Format("  length %.6g\n  transtime %.6g\n", static_cast<double>(l_pAnimation->m_fLength),
                         static_cast<double>(l_pAnimation->m_fTransitionTime));
        if (l_pAnimation->m_aAnimRoot[0] != '\0') {
            l_text += std::string("  animroot ") + l_pAnimation->m_aAnimRoot + "\n";
        }
        // Events of equal time are read newest first: written in reverse, they read
        // back in order.
        for (int32_t e = l_pAnimation->m_events.Num() - 1; e >= 0; --e) {
            l_text += Format("  event %.6g ", static_cast<double>(l_pAnimation->m_events[e].m_fTime)) +
                      l_pAnimation->m_events[e].m_aName + "\n";
        }
        if (l_pAnimation->m_pRoot != nullptr) {
            WriteNode(l_text, l_pAnimation->m_pRoot, a_form);
        }
        l_text += std::string("doneanim ") + l_pAnimation->m_aName + " " + a_pModel->m_aName + "\n";
    }
    l_text += std::string("donemodel ") + a_pModel->m_aName + "\n";
    return l_text;
}

std::string DumpModel(Model* a_pModel)
{
    using namespace modelwriter_cpp;
    if (a_pModel == nullptr) {
        return "(none)\n";
    }
    std::string l_text = std::string("model ") + a_pModel->m_aName + " super " + a_pModel->m_aSuperModelName +
                         Format(" class %.0f fog %.0f scale %.4f", a_pModel->m_nClassification, a_pModel->m_nFog,
                                static_cast<double>(a_pModel->m_fAnimationScale)) +
                         Format(" radius %.4f\n", static_cast<double>(a_pModel->m_fRadius)) + " bounds " +
                         VectorText(a_pModel->m_vBoundsMin) + " " + VectorText(a_pModel->m_vBoundsMax) + "\n";
    if (a_pModel->m_pRoot != nullptr) {
        DumpNode(l_text, a_pModel->m_pRoot, 1);
    }
    for (int32_t i = 0; i < a_pModel->m_animations.Num(); ++i) {
        Animation* l_pAnimation = a_pModel->m_animations[i];
        l_text += std::string("anim ") + l_pAnimation->m_aName +
                  Format(" length %.4f trans %.4f root ", static_cast<double>(l_pAnimation->m_fLength),
                         static_cast<double>(l_pAnimation->m_fTransitionTime)) +
                  l_pAnimation->m_aAnimRoot + "\n";
        for (int32_t e = 0; e < l_pAnimation->m_events.Num(); ++e) {
            l_text += Format(" event %.4f ", static_cast<double>(l_pAnimation->m_events[e].m_fTime)) +
                      l_pAnimation->m_events[e].m_aName + "\n";
        }
        if (l_pAnimation->m_pRoot != nullptr) {
            DumpNode(l_text, l_pAnimation->m_pRoot, 1);
        }
    }
    return l_text;
}

}  // namespace testsupport

namespace testsupport {

namespace {

void FinishNodeReading(MdlNode* a_pNode)
{
    for (int32_t i = 0; i < a_pNode->m_children.Num(); ++i) {
        FinishNodeReading(a_pNode->m_children[i]);
    }
    a_pNode->FinishReading();
}

}  // namespace

void FinishModelReading(Model* a_pModel)
{
    if (a_pModel == nullptr) {
        return;
    }
    if (a_pModel->m_pRoot != nullptr) {
        FinishNodeReading(a_pModel->m_pRoot);
    }
    for (int32_t i = 0; i < a_pModel->m_animations.Num(); ++i) {
        if (a_pModel->m_animations[i]->m_pRoot != nullptr) {
            FinishNodeReading(a_pModel->m_animations[i]->m_pRoot);
        }
    }
}

}  // namespace testsupport
