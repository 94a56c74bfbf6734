// Straightening of a found path: the raw chain of closely spaced points becomes the waypoints a
// creature walks. Every shortcut must pass the straight-walk test for the creature's size.
#include <cmath>
#include <utility>
#include <vector>

#include "gamegeometry/qdspathfindinfo.h"
#include "serverarea/qdsarea.h"

namespace qdsarea_smoothpath {

// Gaps at least this long are filled with points one unit apart.
constexpr float kDensifyGap = 1.1f;
// Look-aheads above this are halved, smaller ones counted down.
constexpr int32_t kHalvingLookAhead = 4;
// Corners whose legs turn less than this (the cosine between them) are left as they are.
constexpr float kFlatCorner = 0.9f;
constexpr float kShortLeg = 0.0001f;
// The chord search stops refining when its next step would move the chord less than this.
constexpr float kChordPrecision = 0.1f;
// No leg within an area is longer than this; a longer one (from points that are not in the area)
// is left unfilled rather than filled with that many points.
constexpr float kLongestLeg = 1000.0f;

struct Point {
    float x;
    float y;
};

Point At(const std::vector<float>& a_aPoints, int32_t a_nIndex)
{
    return {a_aPoints[2 * static_cast<size_t>(a_nIndex)], a_aPoints[2 * static_cast<size_t>(a_nIndex) + 1]};
}

void Append(std::vector<float>& r_aOut, Point a_point)
{
    r_aOut.push_back(a_point.x);
    r_aOut.push_back(a_point.y);
}

Point Last(const std::vector<float>& a_aOut) { return {a_aOut[a_aOut.size() - 2], a_aOut[a_aOut.size() - 1]}; }

float Distance(Point a_a, Point a_b)
{
    return std::sqrt((a_b.x - a_a.x) * (a_b.x - a_a.x) + (a_b.y - a_a.y) * (a_b.y - a_a.y));
}

}  // namespace qdsarea_smoothpath

int CQDSArea::SmoothPath()
{
    CQDSPathfindInfo* l_pRequest = m_pCurrentRequest;
    if (l_pRequest == nullptr) {
        return 1;
    }
    l_pRequest->m_aFinalPath.clear();
    // An odd float count has no pair to go with its last value.
    std::vector<float> l_aRaw(l_pRequest->m_aRawPath.begin(),
                              l_pRequest->m_aRawPath.begin() +
                                  static_cast<std::ptrdiff_t>(l_pRequest->m_aRawPath.size() & ~size_t{1}));
    if (l_aRaw.empty()) {
        return 1;
    }
    if (l_pRequest->m_bRawPath) {
        l_pRequest->m_aFinalPath = std::move(l_aRaw);
        return 1;
    }
    std::vector<float> l_aFirst;
    std::vector<float> l_aSecond;
    StraightenPathPass(l_aRaw, l_aFirst, 1, 0);
    StraightenPathPass(l_aFirst, l_aSecond, 1, 1);
    StraightenPathPass(l_aSecond, l_aFirst, 0, 1);
    CutPathCorners(l_aFirst, l_pRequest->m_aFinalPath);
    return 1;
}

void CQDSArea::StraightenPathPass(const std::vector<float>& a_aPoints, std::vector<float>& r_aOut, int32_t a_bDensify,
                                  int32_t a_bPull)
{
    using qdsarea_smoothpath::Point;
    r_aOut.clear();
    const int32_t l_nPoints = static_cast<int32_t>(a_aPoints.size() / 2);
    if (l_nPoints == 0) {
        return;
    }
    const int32_t l_nLastIndex = l_nPoints - 1;
    float l_fLength = 0.0f;
    for (int32_t i = 0; i < l_nLastIndex; ++i) {
        l_fLength += qdsarea_smoothpath::Distance(qdsarea_smoothpath::At(a_aPoints, i),
                                                  qdsarea_smoothpath::At(a_aPoints, i + 1));
    }
    // Room for the points and the fill points; the list still grows if rounding asks for more.
    if (std::isfinite(l_fLength)) {
        r_aOut.reserve(a_aPoints.size() + 2 * static_cast<size_t>(std::fmin(l_fLength, 1.0e6f)));
    }
    const float l_fRadius = m_pCurrentRequest != nullptr ? m_pCurrentRequest->m_fPersonalSpace : 0.0f;
    const float l_fHeight = m_pCurrentRequest != nullptr ? m_pCurrentRequest->m_fHeight : 0.0f;

    qdsarea_smoothpath::Append(r_aOut, qdsarea_smoothpath::At(a_aPoints, 0));
    int32_t l_nCurrent = 0;
    // Fill points still to emit; the next one is at the back.
    std::vector<Point> l_aPending;
    while (l_nCurrent < l_nLastIndex || !l_aPending.empty()) {
        int32_t l_nAdvance = 0;
        if (a_bPull) {
            const Point l_from = qdsarea_smoothpath::Last(r_aOut);
            int32_t l_nLook = l_nPoints - l_nCurrent - 1;
            while (l_nLook >= 1) {
                const Point l_to = qdsarea_smoothpath::At(a_aPoints, l_nCurrent + l_nLook);
                if (TestDirectLine(l_from.x, l_from.y, l_to.x, l_to.y, l_fRadius, l_fHeight, 1) == kLineClear) {
                    l_nAdvance = l_nLook;
                    break;
                }
                l_nLook = l_nLook > qdsarea_smoothpath::kHalvingLookAhead ? l_nLook / 2 : l_nLook - 1;
            }
        } else {
            l_nAdvance = l_aPending.empty() ? 1 : 0;
        }
        l_nCurrent += l_nAdvance;
        Point l_next = qdsarea_smoothpath::At(a_aPoints, l_nCurrent);
        if (l_nAdvance == 0) {
            if (!l_aPending.empty()) {
                l_next = l_aPending.back();
                l_aPending.pop_back();
            } else {
                ++l_nCurrent;
                l_next = qdsarea_smoothpath::At(a_aPoints, l_nCurrent);
            }
        } else {
            l_aPending.clear();
        }
        if (a_bDensify) {
            const Point l_from = qdsarea_smoothpath::Last(r_aOut);
            const float l_fGap = qdsarea_smoothpath::Distance(l_from, l_next);
            if (l_fGap >= qdsarea_smoothpath::kDensifyGap && l_fGap <= qdsarea_smoothpath::kLongestLeg) {
                // Farthest first, so that the one nearest the last point ends at the back.
                const int32_t l_nFills = static_cast<int32_t>(std::ceil(l_fGap));
                for (int32_t i = 0; i < l_nFills && l_fGap - static_cast<float>(i) > 0.0f; ++i) {
                    const float l_fShare = (l_fGap - static_cast<float>(i)) / l_fGap;
                    l_aPending.push_back(
                        {l_from.x + (l_next.x - l_from.x) * l_fShare, l_from.y + (l_next.y - l_from.y) * l_fShare});
                }
                l_next = l_aPending.back();
                l_aPending.pop_back();
            }
        }
        qdsarea_smoothpath::Append(r_aOut, l_next);
    }
}

void CQDSArea::CutPathCorners(const std::vector<float>& a_aPoints, std::vector<float>& r_aOut)
{
    using qdsarea_smoothpath::Point;
    r_aOut.clear();
    const int32_t l_nPoints = static_cast<int32_t>(a_aPoints.size() / 2);
    if (l_nPoints == 0) {
        return;
    }
    r_aOut.reserve(4 * a_aPoints.size());
    const float l_fRadius = m_pCurrentRequest != nullptr ? m_pCurrentRequest->m_fPersonalSpace : 0.0f;
    const float l_fHeight = m_pCurrentRequest != nullptr ? m_pCurrentRequest->m_fHeight : 0.0f;
    const auto l_fnShortcut = [&](Point a_a, Point a_b, Point a_c, Point& r_p, Point& r_q) {
        return FindCornerShortcut(a_a.x, a_a.y, a_b.x, a_b.y, a_c.x, a_c.y, l_fRadius, l_fHeight, &r_p.x, &r_p.y,
                                  &r_q.x, &r_q.y) != 0;
    };
    qdsarea_smoothpath::Append(r_aOut, qdsarea_smoothpath::At(a_aPoints, 0));
    for (int32_t i = 1; i + 1 < l_nPoints; ++i) {
        const Point l_a = qdsarea_smoothpath::Last(r_aOut);
        const Point l_b = qdsarea_smoothpath::At(a_aPoints, i);
        const Point l_c = qdsarea_smoothpath::At(a_aPoints, i + 1);
        Point l_p1{}, l_p2{}, l_p3{}, l_p4{}, l_p5{}, l_p6{};
        if (!l_fnShortcut(l_a, l_b, l_c, l_p1, l_p2)) {
            qdsarea_smoothpath::Append(r_aOut, l_b);
            continue;
        }
        // The chord leaves two smaller corners behind; cut them too where possible.
        if (l_fnShortcut(l_a, l_p1, l_p2, l_p3, l_p4)) {
            qdsarea_smoothpath::Append(r_aOut, l_p3);
            qdsarea_smoothpath::Append(r_aOut, l_p4);
            if (l_fnShortcut(l_p4, l_p2, l_c, l_p5, l_p6)) {
                qdsarea_smoothpath::Append(r_aOut, l_p5);
                qdsarea_smoothpath::Append(r_aOut, l_p6);
            } else {
                qdsarea_smoothpath::Append(r_aOut, l_p2);
            }
        } else if (l_fnShortcut(l_p1, l_p2, l_c, l_p5, l_p6)) {
            qdsarea_smoothpath::Append(r_aOut, l_p1);
            qdsarea_smoothpath::Append(r_aOut, l_p5);
            qdsarea_smoothpath::Append(r_aOut, l_p6);
        } else {
            qdsarea_smoothpath::Append(r_aOut, l_p1);
            qdsarea_smoothpath::Append(r_aOut, l_p2);
        }
    }
    if (l_nPoints > 1) {
        qdsarea_smoothpath::Append(r_aOut, qdsarea_smoothpath::At(a_aPoints, l_nPoints - 1));
    }
}

int CQDSArea::FindCornerShortcut(float a_fAX, float a_fAY, float a_fBX, float a_fBY, float a_fCX, float a_fCY,
                                 float a_fRadius, float a_fHeight, float* r_pPX, float* r_pPY, float* r_pQX,
                                 float* r_pQY)
{
    const float l_fInX = a_fBX - a_fAX;
    const float l_fInY = a_fBY - a_fAY;
    const float l_fOutX = a_fCX - a_fBX;
    const float l_fOutY = a_fCY - a_fBY;
    const float l_fIn = std::sqrt(l_fInX * l_fInX + l_fInY * l_fInY);
    const float l_fOut = std::sqrt(l_fOutX * l_fOutX + l_fOutY * l_fOutY);
    if (!(l_fIn >= qdsarea_smoothpath::kShortLeg) || !(l_fOut >= qdsarea_smoothpath::kShortLeg)) {
        return 0;
    }
    if ((l_fInX * l_fOutX + l_fInY * l_fOutY) / (l_fIn * l_fOut) >= qdsarea_smoothpath::kFlatCorner) {
        return 0;
    }
    const float l_fShorter = std::fmin(l_fIn, l_fOut);
    float l_fShare = 0.5f;
    float l_fStep = 0.25f;
    int l_bFound = 0;
    do {
        const float l_fAlong = l_fShorter * l_fShare;
        const float l_fPX = a_fBX - l_fAlong * l_fInX / l_fIn;
        const float l_fPY = a_fBY - l_fAlong * l_fInY / l_fIn;
        const float l_fQX = a_fBX + l_fAlong * l_fOutX / l_fOut;
        const float l_fQY = a_fBY + l_fAlong * l_fOutY / l_fOut;
        if (TestDirectLine(l_fPX, l_fPY, l_fQX, l_fQY, a_fRadius, a_fHeight, 1) == kLineClear) {
            *r_pPX = l_fPX;
            *r_pPY = l_fPY;
            *r_pQX = l_fQX;
            *r_pQY = l_fQY;
            l_bFound = 1;
            l_fShare += l_fStep;
        } else {
            l_fShare -= l_fStep;
        }
        l_fStep *= 0.5f;
    } while (l_fStep * l_fShorter > qdsarea_smoothpath::kChordPrecision);
    return l_bFound;
}
