// Flattened paths into vertices: the point cache with directions and joins,
// fill interiors with their fringes, and strokes with butt caps and miter
// joins. Left means the left side on screen (y down): the left normal of a
// direction (dx, dy) is (dy, -dx).
#include "graphics/paths/vecpath_local.h"

#include <algorithm>
#include <cmath>

namespace vecpath {

namespace {

// Records device-pixel points, turns them into a cache of oriented sub-paths with directions and
// lengths, and expands that cache into triangle fans and strips. addPoint marks the cache stale
// and buildCache rebuilds it only then, so buildCache has to run before either expand method.
// expandFill and expandStroke each call computeJoins first, because join offsets and flags depend
// on the width and miter limit of that one expansion. Both write to the same verts and outPaths,
// so the result of one is gone once the other starts.
constexpr float Tess_pi = 3.14159265358979323846f;

inline Vertex tess_vertex(float x, float y, float u, float v)
{
    return Vertex{x, y, u, v};
}

// Appends the strip pairs of the join at p1 (p0 is the point before it):
// each pair is (left side, right side), the left lw and the right rw away
// from the path, with texture u lu and ru. One pair for a plain miter, two
// where either side is bevelled.
inline void tess_join_pairs(std::vector<Vertex>& out, const CachePoint& p0, const CachePoint& p1, float lw,
    float rw, float lu, float ru, float v)
{
    const float nl0x = p0.dy, nl0y = -p0.dx;
    const float nl1x = p1.dy, nl1y = -p1.dx;
    const bool outerLeft = (p1.flags & POINT_OUTER_LEFT) != 0;
    const bool bevel = (p1.flags & POINT_BEVEL) != 0;
    const bool innerBevel = (p1.flags & POINT_INNER_BEVEL) != 0;
    // The bevel flag speaks of the outer side and the inner-bevel flag of the inner side, so the
    // turn decides which one governs the left. In a right turn the left side is outer and splits
    // on POINT_BEVEL; in a left turn it splits on POINT_INNER_BEVEL.
    const bool leftSplit = outerLeft ? bevel : innerBevel;
    const bool rightSplit = outerLeft ? innerBevel : bevel;

    float lax, lay, lbx, lby, rax, ray, rbx, rby;
    if (leftSplit) {
        lax = p1.x + nl0x * lw;
        lay = p1.y + nl0y * lw;
        lbx = p1.x + nl1x * lw;
        lby = p1.y + nl1y * lw;
    } else {
        lax = lbx = p1.x + p1.dmx * lw;
        lay = lby = p1.y + p1.dmy * lw;
    }
    if (rightSplit) {
        rax = p1.x - nl0x * rw;
        ray = p1.y - nl0y * rw;
        rbx = p1.x - nl1x * rw;
        rby = p1.y - nl1y * rw;
    } else {
        rax = rbx = p1.x - p1.dmx * rw;
        ray = rby = p1.y - p1.dmy * rw;
    }

    out.push_back(tess_vertex(lax, lay, lu, v));
    out.push_back(tess_vertex(rax, ray, ru, v));
    // When only one side splits, the other side's point is repeated in the second pair. That keeps
    // left and right alternating in the strip, and the repeated point just adds a triangle without
    // area.
    if (leftSplit || rightSplit) {
        out.push_back(tess_vertex(lbx, lby, lu, v));
        out.push_back(tess_vertex(rbx, rby, ru, v));
    }
}

// The pair across a path end at (x, y) with left normal (nx, ny).
inline void tess_cap_pair(std::vector<Vertex>& out, float x, float y, float nx, float ny, float w, float v)
{
    out.push_back(tess_vertex(x + nx * w, y + ny * w, 0.0f, v));
    out.push_back(tess_vertex(x - nx * w, y - ny * w, 1.0f, v));
}

} // namespace

// Only the last sub-path grows, which keeps the points of each sub-path contiguous in the points
// vector. A line with no sub-path yet starts one at its own end point.
void Context::Impl::addPoint(float x, float y, bool newSubPath)
{
    cacheValid = false;
    if (newSubPath || subpaths.empty()) {
        subpaths.push_back(SubPath{static_cast<int>(points.size()), 0, false});
    } else {
        SubPath& sp = subpaths.back();
        if (sp.count > 0) {
            const Point2& last = points.back();
            const float dx = x - last.x;
            const float dy = y - last.y;
            // The distance is taken to the last point kept, so tiny steps still add up. With a
            // tolerance of 0.01, a first step of 0.006 is dropped, but the second lies 0.012 away
            // and is stored.
            if (dx * dx + dy * dy < distTol * distTol) {
                return;
            }
        }
    }
    points.push_back(Point2{x, y});
    ++subpaths.back().count;
}

void Context::Impl::buildCache()
{
    if (cacheValid) {
        return;
    }
    cpoints.clear();
    cpaths.clear();
    // Inverted start values let the first point set all four limits. A path without points leaves
    // them inverted, with the minimum above the maximum.
    bounds[0] = bounds[1] = 1e6f;
    bounds[2] = bounds[3] = -1e6f;

    for (const SubPath& sp : subpaths) {
        if (sp.count == 0) {
            continue;
        }
        CachePath path{static_cast<int>(cpoints.size()), sp.count, sp.closed, false};
        for (int i = 0; i < sp.count; ++i) {
            const Point2& p = points[sp.first + i];
            CachePoint cp{};
            cp.x = p.x;
            cp.y = p.y;
            cpoints.push_back(cp);
        }

        // Taken only after the sub-path's points are all appended, since appending may move the
        // vector's storage.
        CachePoint* pts = &cpoints[path.first];
        if (path.count >= 2) {
            const float dx = pts[path.count - 1].x - pts[0].x;
            const float dy = pts[path.count - 1].y - pts[0].y;
            // A last point that lands on the first would make a closing segment of almost no
            // length and no usable direction. It is dropped and the path counts as closed, so a
            // stroke gets a join there instead of two caps.
            if (dx * dx + dy * dy < distTol * distTol) {
                --path.count;
                cpoints.pop_back();
                path.closed = true;
            }
        }

        // Every path runs counter-clockwise on screen (negative area with y
        // down), so that the left normal points into a filled shape.
        if (path.count > 2) {
            float area = 0.0f;
            for (int i = 0; i < path.count; ++i) {
                // Taking the last point off leaves the pointer to the path's first point valid.
                // cppcheck-suppress invalidContainer
                const CachePoint& a = pts[i];
                const CachePoint& b = pts[(i + 1) % path.count];
                area += a.x * b.y - b.x * a.y;
            }
            // The sum is twice the signed area. The square (0,0), (10,0), (10,10), (0,10) gives
            // 200, which is clockwise on screen, so it is reversed. This has to come before the
            // loop below, whose directions depend on the point order.
            if (area > 0.0f) {
                std::reverse(pts, pts + path.count);
            }
        }

        for (int i = 0; i < path.count; ++i) {
            CachePoint& p0 = pts[i];
            // The index wraps, so the last point's direction leads back to the first even in an
            // open path. Fills need that closing edge; an open stroke must not use it.
            const CachePoint& p1 = pts[(i + 1) % path.count];
            float dx = p1.x - p0.x;
            float dy = p1.y - p0.y;
            const float len = std::sqrt(dx * dx + dy * dy);
            if (len > 1e-6f) {
                dx /= len;
                dy /= len;
            }
            p0.dx = dx;
            p0.dy = dy;
            p0.len = len;
            bounds[0] = std::min(bounds[0], p0.x);
            bounds[1] = std::min(bounds[1], p0.y);
            bounds[2] = std::max(bounds[2], p0.x);
            bounds[3] = std::max(bounds[3], p0.y);
        }
        cpaths.push_back(path);
    }
    cacheValid = true;
}

// Overwrites the join data of every cached path, so it can run again for another width without
// rebuilding the cache. w is the offset from the path to each side; at zero the inner-bevel test
// is skipped.
void Context::Impl::computeJoins(float w, float miterLimit)
{
    const float iw = w > 0.0f ? 1.0f / w : 0.0f;
    for (CachePath& path : cpaths) {
        CachePoint* pts = &cpoints[path.first];
        const int n = path.count;
        int nleft = 0;
        int nright = 0;
        bool reversal = false;
        float turn = 0.0f;
        for (int i = 0; i < n; ++i) {
            const CachePoint& p0 = pts[(i + n - 1) % n];
            CachePoint& p1 = pts[i];
            const float nl0x = p0.dy, nl0y = -p0.dx;
            const float nl1x = p1.dy, nl1y = -p1.dx;
            float dmx = (nl0x + nl1x) * 0.5f;
            float dmy = (nl0y + nl1y) * 0.5f;
            const float dmr2 = dmx * dmx + dmy * dmy;
            // Dividing the mean normal by its squared length gives the miter offset. At a right
            // angle with normals (0,-1) and (-1,0) the mean is (-0.5,-0.5), its square 0.5 and the
            // offset (-1,-1). Near a full reversal the mean shrinks towards zero, so the factor is
            // capped at 600, and below 1e-6 the mean stays unscaled.
            if (dmr2 > 1e-6f) {
                const float s = std::min(1.0f / dmr2, 600.0f);
                dmx *= s;
                dmy *= s;
            }
            p1.dmx = dmx;
            p1.dmy = dmy;
            p1.dmr2 = dmr2;

            const float cross = p0.dx * p1.dy - p0.dy * p1.dx;
            const float dot = p0.dx * p1.dx + p0.dy * p1.dy;
            p1.cross = cross;
            p1.flags = 0;
            if (cross > 0.0f) {
                p1.flags |= POINT_OUTER_LEFT;
            }
            if (cross > 1e-6f) {
                ++nleft;
            } else if (cross < -1e-6f) {
                ++nright;
            } else if (dot < 0.0f) {
                reversal = true;
            }
            turn += std::atan2(cross, dot);

            // The inner corner would lie beyond the end of the shorter
            // neighbouring segment: split it instead.
            if (iw > 0.0f) {
                // The inner miter is w / sqrt(dmr2) long, and it splits when that exceeds the
                // shorter neighbour. At a right angle with w = 5, a segment of 10 gives limit 2
                // and 0.5 * 4 = 2, so no split; a segment of 5 gives 1.01 and about 0.51, so it
                // splits. The floor of 1.01 keeps almost straight joins whole even between very
                // short segments.
                const float limit = std::max(1.01f, std::min(p0.len, p1.len) * iw);
                if (dmr2 * limit * limit < 1.0f) {
                    p1.flags |= POINT_INNER_BEVEL;
                }
            }
            // 1 / sqrt(dmr2) is the ratio of miter length to width. With limit 2.4 a right angle
            // gives 0.5 * 5.76 = 2.88 and keeps its miter. A full reversal has dmr2 = 0 and is
            // bevelled at any limit.
            if (dmr2 * miterLimit * miterLimit < 1.0f) {
                p1.flags |= POINT_BEVEL;
            }
        }
        // Convex: one turning sense throughout and a single turn in total
        // (a star whose points all turn the same way turns twice).
        path.convex = n >= 3 && !reversal && (nleft == 0 || nright == 0) && std::fabs(turn) < 3.0f * Tess_pi;
    }
}

// w is half the fringe width; zero yields plain fans with no fringe strip. Paths with fewer than
// three points enclose nothing and produce no output.
bool Context::Impl::expandFill(float w)
{
    verts.clear();
    outPaths.clear();
    computeJoins(w, Fringe_miter_limit);

    int usable = 0;
    std::size_t estimate = 0;
    for (const CachePath& path : cpaths) {
        if (path.count >= 3) {
            ++usable;
            // Upper bound per path: two fan and four fringe vertices for each point, plus the pair
            // that closes the strip.
            estimate += static_cast<std::size_t>(path.count) * 6 + 4;
        }
    }
    const bool convex = usable == 1 && std::any_of(cpaths.begin(), cpaths.end(), [](const CachePath& p) {
        return p.count >= 3 && p.convex;
    });
    verts.reserve(estimate);

    ranges.clear();

    for (int pi = 0; pi < static_cast<int>(cpaths.size()); ++pi) {
        const CachePath& path = cpaths[pi];
        if (path.count < 3) {
            continue;
        }
        const CachePoint* pts = &cpoints[path.first];
        const int n = path.count;
        ranges.emplace_back();
        PathRange& range = ranges.back();
        range.path = pi;

        range.fill = static_cast<int>(verts.size());
        if (w > 0.0f && convex) {
            // Inset by half a fringe: the fringe's inner edge.
            for (int i = 0; i < n; ++i) {
                const CachePoint& p0 = pts[(i + n - 1) % n];
                const CachePoint& p1 = pts[i];
                // This choice must match the left side in tess_join_pairs. The fan's rim then has
                // the same positions as the fringe's inner edge, leaving neither gap nor overlap
                // between them.
                const bool leftSplit = (p1.flags & POINT_OUTER_LEFT) ? (p1.flags & POINT_BEVEL) != 0
                                                                       : (p1.flags & POINT_INNER_BEVEL) != 0;
                if (leftSplit) {
                    verts.push_back(tess_vertex(p1.x + p0.dy * w, p1.y - p0.dx * w, 0.5f, 1.0f));
                    verts.push_back(tess_vertex(p1.x + p1.dy * w, p1.y - p1.dx * w, 0.5f, 1.0f));
                } else {
                    verts.push_back(tess_vertex(p1.x + p1.dmx * w, p1.y + p1.dmy * w, 0.5f, 1.0f));
                }
            }
        } else {
            for (int i = 0; i < n; ++i) {
                verts.push_back(tess_vertex(pts[i].x, pts[i].y, 0.5f, 1.0f));
            }
        }
        range.nfill = static_cast<int>(verts.size()) - range.fill;

        range.stroke = static_cast<int>(verts.size());
        if (w > 0.0f) {
            for (int i = 0; i < n; ++i) {
                // The left side faces the interior, so it takes u = 0.5 and the outer right side u
                // = 0. The true edge midway gets u = 0.25, which is half coverage.
                tess_join_pairs(verts, pts[(i + n - 1) % n], pts[i], w, w, 0.5f, 0.0f, 1.0f);
            }
            // Repeating the first pair closes the ring. The values are copied because a reference
            // into verts could dangle after the first append.
            const Vertex first0 = verts[range.stroke];
            const Vertex first1 = verts[range.stroke + 1];
            verts.push_back(first0);
            verts.push_back(first1);
        }
        range.nstroke = static_cast<int>(verts.size()) - range.stroke;
    }

    // Pointers are formed only now that verts has stopped growing; until then the ranges hold
    // indices, which survive a reallocation.
    for (const PathRange& range : ranges) {
        Path p;
        p.fill = verts.data() + range.fill;
        p.nfill = range.nfill;
        p.stroke = range.nstroke > 0 ? verts.data() + range.stroke : nullptr;
        p.nstroke = range.nstroke;
        p.closed = true;
        p.convex = cpaths[range.path].convex;
        outPaths.push_back(p);
    }
    return convex;
}

// w is the distance from the centre line to each side of the strip. A single-point path has no
// direction and is skipped.
void Context::Impl::expandStroke(float w)
{
    verts.clear();
    outPaths.clear();
    computeJoins(w, Stroke_miter_limit);
    const bool aa = (flags & EDGE_ANTIALIAS) != 0;
    const float capFringe = aa ? fringe * 0.5f : 0.0f;

    std::size_t estimate = 0;
    for (const CachePath& path : cpaths) {
        if (path.count >= 2) {
            estimate += static_cast<std::size_t>(path.count) * 4 + 10;
        }
    }
    verts.reserve(estimate);
    ranges.clear();

    for (int pi = 0; pi < static_cast<int>(cpaths.size()); ++pi) {
        const CachePath& path = cpaths[pi];
        if (path.count < 2) {
            continue;
        }
        const CachePoint* pts = &cpoints[path.first];
        const int n = path.count;
        const int start = static_cast<int>(verts.size());

        if (path.closed) {
            for (int i = 0; i < n; ++i) {
                tess_join_pairs(verts, pts[(i + n - 1) % n], pts[i], w, w, 0.0f, 1.0f, 1.0f);
            }
            const Vertex first0 = verts[start];
            const Vertex first1 = verts[start + 1];
            verts.push_back(first0);
            verts.push_back(first1);
        } else {
            // Butt caps end exactly at the end points; their anti-aliased
            // edge runs half a fringe either side of it (v from 0 to 1).
            const CachePoint& p0 = pts[0];
            const float nx0 = p0.dy, ny0 = -p0.dx;
            if (capFringe > 0.0f) {
                // Limiting the inset to half the segment keeps the two caps of a short line from
                // crossing. With a fringe of 1 and a length of 0.6, both insets become 0.3 and
                // meet in the middle.
                const float inset = std::min(capFringe, p0.len * 0.5f);
                tess_cap_pair(verts, p0.x - p0.dx * capFringe, p0.y - p0.dy * capFringe, nx0, ny0, w, 0.0f);
                tess_cap_pair(verts, p0.x + p0.dx * inset, p0.y + p0.dy * inset, nx0, ny0, w, 1.0f);
            } else {
                tess_cap_pair(verts, p0.x, p0.y, nx0, ny0, w, 1.0f);
            }

            // End points are left out because their stored joins involve the closing edge, which
            // an open stroke does not draw. A two-point line has no joins at all.
            for (int i = 1; i < n - 1; ++i) {
                tess_join_pairs(verts, pts[i - 1], pts[i], w, w, 0.0f, 1.0f, 1.0f);
            }

            // The end cap takes its direction from the point before last, as the last point's own
            // direction leads back to the start. The pairs run in the opposite order to the start
            // cap, v = 1 before v = 0, to continue the strip outwards.
            const CachePoint& pl = pts[n - 2];
            const CachePoint& pe = pts[n - 1];
            const float nx1 = pl.dy, ny1 = -pl.dx;
            if (capFringe > 0.0f) {
                const float inset = std::min(capFringe, pl.len * 0.5f);
                tess_cap_pair(verts, pe.x - pl.dx * inset, pe.y - pl.dy * inset, nx1, ny1, w, 1.0f);
                tess_cap_pair(verts, pe.x + pl.dx * capFringe, pe.y + pl.dy * capFringe, nx1, ny1, w, 0.0f);
            } else {
                tess_cap_pair(verts, pe.x, pe.y, nx1, ny1, w, 1.0f);
            }
        }
        ranges.push_back(PathRange{0, 0, start, static_cast<int>(verts.size()) - start, pi});
    }

    for (const PathRange& range : ranges) {
        const CachePath& path = cpaths[range.path];
        Path p;
        p.fill = nullptr;
        p.nfill = 0;
        p.stroke = verts.data() + range.stroke;
        p.nstroke = range.nstroke;
        p.closed = path.closed;
        p.convex = path.convex;
        outPaths.push_back(p);
    }
}

} // namespace vecpath
