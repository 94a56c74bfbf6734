/*
 * Computes the wind at a point from a global wind scaled by a gust value, short-lived point
 * sources and a varying turn in direction. Gusts come from two random grids: Update moves the
 * blend from the current grid to the next, then swaps them and refills the old one when the period
 * runs out. The const queries read that state, so gusts change and point sources expire only
 * through Update. Two console commands set the global wind and its variation.
 */
#include "lumarin/windmanager.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "lumarin/consolefunc.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "platform/crtrand.h"

namespace windmanager_cpp {

// The console's degrees-to-radians factor.
constexpr float kRadiansPerDegree = 0.017453292f;

// Row (from x) or column (from y) of a gust cell: |4 trunc(a)| mod 16. A float of 2^31 or more is
// a multiple of 256, which lands on 0 as well; NaN reads cell 0 too.
int GustIndex(float a_f)
{
    // The guard comes before the cast because converting NaN or an out-of-range float to an
    // integer is undefined. For a normal value, 2.7 gives 4 * 2 = 8 and -5.9 gives 20 % 16 = 4, so
    // the pattern repeats every four units.
    if (!(std::fabs(a_f) < 2147483648.0f)) {
        return 0;
    }
    const int64_t l_nTruncated = static_cast<int64_t>(a_f);
    return static_cast<int>(std::llabs(4 * l_nTruncated) % WindManager::kFieldSize);
}

// A turn by the angle (radians) about a unit axis.
Quaternion AxisTurn(float a_fAngle, float a_fX, float a_fY, float a_fZ)
{
    const float l_fHalf = a_fAngle * 0.5f;
    const float l_fSin = std::sin(l_fHalf);
    return Quaternion{std::cos(l_fHalf), l_fSin * a_fX, l_fSin * a_fY, l_fSin * a_fZ};
}

// The replies are writable arrays of static lifetime because the commands return a plain char*
// that outlives the call.
char s_aDone[] = "Done.";
char s_aNeedThree[] = "eh? Need 3 floats as input....";
char s_aNeedOneOrTwo[] = "eh? Need 1 or 2 floats as input...";
char s_aNoScene[] = "eh? Couldn't find scene...";

WindManager* ConsoleWindManager()
{
    Scene* l_pScene = FindScene("mainscene");
    if (l_pScene == nullptr) {
        l_pScene = FindScene("scene");
    }
    return l_pScene != nullptr ? l_pScene->GetWindManager() : nullptr;
}

// "setglobalwind x y z".
char* SetGlobalWindCommand(char* a_pArguments)
{
    float l_afValues[3];
    if (ReadConsoleFloats(a_pArguments, l_afValues, 3) < 3) {
        return s_aNeedThree;
    }
    WindManager* l_pWind = ConsoleWindManager();
    if (l_pWind == nullptr) {
        return s_aNoScene;
    }
    l_pWind->SetWind(l_afValues[0], l_afValues[1], l_afValues[2]);
    return s_aDone;
}

// "setglobalwindvariation about-Z [about-X]", in degrees; a missing second angle is 0.
char* SetGlobalWindVariationCommand(char* a_pArguments)
{
    // Zeroed because one angle is enough: "90" gives about 1.5708 radians about Z and leaves 0
    // about X.
    float l_afValues[2] = {0.0f, 0.0f};
    if (ReadConsoleFloats(a_pArguments, l_afValues, 2) < 1) {
        return s_aNeedOneOrTwo;
    }
    WindManager* l_pWind = ConsoleWindManager();
    if (l_pWind == nullptr) {
        return s_aNoScene;
    }
    l_pWind->SetVariation(l_afValues[0] * kRadiansPerDegree, l_afValues[1] * kRadiansPerDegree);
    return s_aDone;
}

ConsoleFunc s_setGlobalWind("setglobalwind", &SetGlobalWindCommand);
ConsoleFunc s_setGlobalWindVariation("setglobalwindvariation", &SetGlobalWindVariationCommand);

}  // namespace windmanager_cpp

namespace wmc = windmanager_cpp;

WindManager::WindManager()
{
    // Both grids need values from the start, since GetGust blends the current one with the next.
    FillGustField(m_fieldA);
    FillGustField(m_fieldB);
}

void WindManager::SetWind(float a_fX, float a_fY, float a_fZ)
{
    m_wind = Vector{a_fX, a_fY, a_fZ};
    // Runs after m_wind is stored, so a radius that depends on the wind is worked out from the new
    // value.
    for (int32_t i = 0; i < m_emitters.Num(); ++i) {
        m_emitters[i]->ComputeRadius();
    }
}

void WindManager::SetVariation(float a_fAboutZ, float a_fAboutX)
{
    m_fVariationAboutZ = a_fAboutZ;
    m_fVariationAboutX = a_fAboutX;
}

void WindManager::SetGustPeriod(float a_fSeconds) { m_fPeriod = a_fSeconds; }

void WindManager::Update(float a_fTimeStep)
{
    m_fElapsed += a_fTimeStep;
    if (m_fElapsed > m_fPeriod) {
        // By now the blend has all but reached the next grid, so making that grid current and
        // restarting the blend at 0 avoids a jump in the gusts. The old grid's storage is refilled
        // as the new next. With a period of 2, an elapsed 1.5 blends at 0.75.
        GustField* l_pOld = m_pCurrent;
        m_pCurrent = m_pNext;
        FillGustField(*l_pOld);
        m_pNext = l_pOld;
        m_fElapsed = 0.0f;
    }
    m_fBlend = m_fPeriod > 0.0f ? m_fElapsed / m_fPeriod : 0.0f;
    m_displacement = m_wind * a_fTimeStep;
    // Runs backwards so that a removal does not make the loop skip an entry. A source whose life
    // lands exactly on 0 lasts until the next positive step.
    for (int32_t i = m_pointSources.Num() - 1; i >= 0; --i) {
        PointSourceWind& r_source = m_pointSources[i];
        r_source.m_fLife -= a_fTimeStep;
        if (r_source.m_fLife < 0.0f) {
            m_pointSources.RemoveAt(i);
        }
    }
}

void WindManager::AddPointSource(float a_fX, float a_fY, float a_fZ, float a_fRadius, float a_fLife,
                                 float a_fStrength)
{
    m_pointSources.Add(PointSourceWind{a_fX, a_fY, a_fZ, a_fRadius, a_fLife, a_fStrength});
}

// Keeps an emitter in one manager at a time: it leaves the old manager's list before joining this
// one. Adding it again changes nothing.
void WindManager::AddEmitter(PartEmitter* a_pEmitter)
{
    if (a_pEmitter == nullptr) {
        return;
    }
    WindManager* l_pOld = a_pEmitter->m_windManager;
    if (l_pOld != nullptr && l_pOld != this) {
        l_pOld->RemoveEmitter(a_pEmitter);
    }
    if (a_pEmitter->m_windManager != this) {
        a_pEmitter->m_windManager.Assign(this);
    }
    m_emitters.AddUnique(a_pEmitter);
}

void WindManager::RemoveEmitter(PartEmitter* a_pEmitter)
{
    if (a_pEmitter == nullptr) {
        return;
    }
    if (m_emitters.Contains(a_pEmitter) != 0) {
        m_emitters.Remove(a_pEmitter);
    }
    // Clears the link just when it points here, so removing an emitter that belongs to another
    // manager leaves that bond intact.
    if (a_pEmitter->m_windManager == this) {
        a_pEmitter->m_windManager.Assign(nullptr);
    }
}

// Exchanging row and column draws a second value from the same grids, which Turn uses for the X
// axis. With a blend of 0.25, cells of 0.4 and 0.8 give 0.3 + 0.2 = 0.5.
float WindManager::GetGust(float a_fX, float a_fY, bool a_bExchanged) const
{
    int l_nRow = wmc::GustIndex(a_fX);
    int l_nColumn = wmc::GustIndex(a_fY);
    if (a_bExchanged) {
        const int l_nSwap = l_nRow;
        l_nRow = l_nColumn;
        l_nColumn = l_nSwap;
    }
    return (1.0f - m_fBlend) * (*m_pCurrent)[l_nRow][l_nColumn] + m_fBlend * (*m_pNext)[l_nRow][l_nColumn];
}

Vector WindManager::Turn(float a_fX, float a_fY, const Vector& a_base) const
{
    float l_fAboutZ = 0.0f;
    if (m_fVariationAboutZ != 0.0f) {
        // Maps the gust to a signed share of the variation: 0 turns by the full negative angle,
        // 0.5 not at all.
        l_fAboutZ = m_fVariationAboutZ * (2.0f * GetGust(a_fX, a_fY) - 1.0f);
    }
    float l_fAboutX = 0.0f;
    if (m_fVariationAboutX != 0.0f) {
        l_fAboutX = m_fVariationAboutX * (2.0f * GetGust(a_fX, a_fY, true) - 1.0f);
    }
    const Quaternion l_turn = wmc::AxisTurn(l_fAboutZ, 0.0f, 0.0f, 1.0f) * wmc::AxisTurn(l_fAboutX, 1.0f, 0.0f, 0.0f);
    return RotateVectorByQuaternion(l_turn, a_base);
}

Vector WindManager::GetWindAt(float a_fX, float a_fY, float a_fZ, float a_fScale) const
{
    // The scale applies to the global wind alone, while the turn also covers the point sources.
    const Vector l_base = m_wind * (GetGust(a_fX, a_fY) * a_fScale) + GetPointSourceWindAt(Vector{a_fX, a_fY, a_fZ});
    return Turn(a_fX, a_fY, l_base);
}

Vector WindManager::GetFieldWindAt(const Vector& a_position, float a_fScale) const
{
    return Turn(a_position.x, a_position.y, m_wind * (GetGust(a_position.x, a_position.y) * a_fScale));
}

Vector WindManager::GetPointSourceWindAt(const Vector& a_position) const
{
    Vector l_sum{0.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i < m_pointSources.Num(); ++i) {
        const PointSourceWind& l_source = m_pointSources[i];
        const Vector l_away = a_position - Vector{l_source.m_fX, l_source.m_fY, l_source.m_fZ};
        // Reach is the largest axis distance, so a source fills a cube, and its push fades
        // linearly to the edge. At radius 10, strength 5 and offset (3, 4, 0), reach is 4 and the
        // push (0.6, 0.8, 0) * 0.6 * 5 = (1.8, 2.4, 0). A zero radius fails the test below and so
        // is never divided by.
        const float l_fReach = MaxAbsComponent(l_away);
        // Written so that a NaN radius pushes nowhere either.
        if (!(l_fReach < l_source.m_fRadius)) {
            continue;
        }
        Vector l_push = NormalizeVector(l_away) * (l_source.m_fRadius - l_fReach) * l_source.m_fStrength;
        l_push.x /= l_source.m_fRadius;
        l_push.y /= l_source.m_fRadius;
        l_push.z /= l_source.m_fRadius;
        l_sum += l_push;
    }
    return l_sum;
}

void WindManager::FillGustField(GustField& r_field)
{
    for (int l_nRow = 0; l_nRow < kFieldSize; ++l_nRow) {
        for (int l_nColumn = 0; l_nColumn < kFieldSize; ++l_nColumn) {
            r_field[l_nRow][l_nColumn] = 0.0f;
        }
    }
    // Adds random amounts over squares of 16, 8, 4, 2 and 1 cells, with moduli 500, 250, 125, 62
    // and 31. Large squares thus weigh most and neighbouring cells stay related. The sum lies
    // between 0 and 0.963, which keeps the angles in Turn within the variation.
    for (int l_nSize = kFieldSize; l_nSize >= 1; l_nSize /= 2) {
        const int l_nModulo = 500 / (kFieldSize / l_nSize);
        for (int l_nTop = 0; l_nTop < kFieldSize; l_nTop += l_nSize) {
            for (int l_nLeft = 0; l_nLeft < kFieldSize; l_nLeft += l_nSize) {
                const float l_fAdd = static_cast<float>(qdv::CrtRand() % l_nModulo) * 0.001f;
                for (int l_nRow = l_nTop; l_nRow < l_nTop + l_nSize; ++l_nRow) {
                    for (int l_nColumn = l_nLeft; l_nColumn < l_nLeft + l_nSize; ++l_nColumn) {
                        r_field[l_nRow][l_nColumn] += l_fAdd;
                    }
                }
            }
        }
    }
}
