// Wind: every scene owns one WindManager. It keeps
//   - the global wind, a vector whose direction and length are the wind's,
//   - two 16 x 16 gust fields, a current and a next one, blended over the gust period and swapped
//     when it has passed; a gust value g (0 to 0.963) scales the wind and turns it,
//   - short-lived point sources (blasts) that push outwards from a point, strongest at it and
//     nothing from their radius on,
//   - the wind-affected particle emitters, so that a change of the global wind reaches them at once.
//
// Gust fields are read at (x, y) in row |4 trunc(x)| mod 16 and column |4 trunc(y)| mod 16: only
// every fourth row and column, and the pattern repeats every 4 world units. The vertical turn reads
// the same cell with row and column exchanged.
//
// The console commands "setglobalwind x y z" and "setglobalwindvariation degrees [degrees]" act on
// the scene named "mainscene", else on the one named "scene".
//
// Engine thread only, inside the scene's update and render. The manager never owns the emitters;
// an emitter leaves it when it dies, and the manager's death clears the emitters' links to it.
#pragma once

#include "lumarin/safepointer.h"
#include "math3d/list.h"
#include "math3d/vector.h"

class PartEmitter;

// One blast, six floats in this order.
struct PointSourceWind {
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;
    float m_fRadius = 0.0f;
    // Seconds left; the source goes with the first update that takes it below 0.
    float m_fLife = 0.0f;
    float m_fStrength = 0.0f;

    bool operator==(const PointSourceWind& a_other) const = default;
};

class WindManager : public SafePointerList<WindManager> {
public:
    static constexpr int kFieldSize = 16;
    using GustField = float[kFieldSize][kFieldSize];

    // No wind, no point sources, no emitters; variation 130 radians about Z and none about X;
    // period 0.5 s; both gust fields filled afresh (field A first).
    // Dying, the manager's safe-pointer base clears the links of the emitters still registered.
    WindManager();
    WindManager(const WindManager&) = delete;
    WindManager& operator=(const WindManager&) = delete;

    // Stores the wind, then lets every registered emitter refresh its reach.
    void SetWind(float a_fX, float a_fY, float a_fZ);
    // Amplitudes (radians) of the horizontal turn about Z and the vertical turn about X; 0 turns
    // nothing.
    void SetVariation(float a_fAboutZ, float a_fAboutX);
    void SetGustPeriod(float a_fSeconds);

    // Advances the gust fields by the time step (swapping them once the period is exceeded, at
    // most once a step), stores wind x step as the displacement and ages the point sources,
    // dropping those whose life falls below 0. A period of 0 or less swaps with every step that
    // exceeds it and keeps the blend at 0.
    void Update(float a_fTimeStep);

    void AddPointSource(float a_fX, float a_fY, float a_fZ, float a_fRadius, float a_fLife, float a_fStrength);

    // Registers the emitter once and links it to this manager (leaving the manager it was linked
    // to before); null is ignored.
    void AddEmitter(PartEmitter* a_pEmitter);
    // Unregisters the emitter when it is registered and clears its link when it names this
    // manager.
    void RemoveEmitter(PartEmitter* a_pEmitter);

    // The global wind scaled by the gust value and a_fScale, plus the point sources, turned by the
    // variation.
    Vector GetWindAt(float a_fX, float a_fY, float a_fZ, float a_fScale) const;
    // The same without the point sources.
    Vector GetFieldWindAt(const Vector& a_position, float a_fScale) const;
    // The point sources alone, unturned: each pushes along the direction from its position (along
    // +x at the position itself) with strength x (radius - s) / radius, s being the largest
    // component distance; nothing from s = radius on, so a radius of 0 or less pushes nowhere.
    Vector GetPointSourceWindAt(const Vector& a_position) const;

    // The gust value at (x, y): the current and the next field blended; a_bExchanged reads the
    // cell with row and column exchanged (the vertical turn's value).
    float GetGust(float a_fX, float a_fY, bool a_bExchanged = false) const;

    const Vector& GetWind() const { return m_wind; }
    const Vector& GetDisplacement() const { return m_displacement; }
    float GetVariationAboutZ() const { return m_fVariationAboutZ; }
    float GetVariationAboutX() const { return m_fVariationAboutX; }
    float GetBlend() const { return m_fBlend; }
    float GetElapsed() const { return m_fElapsed; }
    float GetGustPeriod() const { return m_fPeriod; }
    const GustField& GetCurrentField() const { return *m_pCurrent; }
    const GustField& GetNextField() const { return *m_pNext; }
    const List<PointSourceWind>& GetPointSources() const { return m_pointSources; }
    const List<PartEmitter*>& GetEmitters() const { return m_emitters; }

    // Fills a field with fresh gust values from qdv::CrtRand: for block sizes 16, 8, 4, 2 and 1,
    // each block (rows, then columns) gets one draw modulo 500, 250, 125, 62 or 31, times 0.001,
    // added to all of its values. 341 draws.
    static void FillGustField(GustField& r_field);

private:
    // The base wind turned by the variation at (x, y).
    Vector Turn(float a_fX, float a_fY, const Vector& a_base) const;

    List<PointSourceWind> m_pointSources;
    Vector m_wind{0.0f, 0.0f, 0.0f};
    Vector m_displacement{0.0f, 0.0f, 0.0f};
    GustField m_fieldA;
    GustField m_fieldB;
    GustField* m_pCurrent = &m_fieldA;
    GustField* m_pNext = &m_fieldB;
    float m_fVariationAboutZ = 130.0f;
    float m_fVariationAboutX = 0.0f;
    float m_fBlend = 0.0f;
    float m_fElapsed = 0.0f;
    float m_fPeriod = 0.5f;
    List<PartEmitter*> m_emitters;
};
