.pragma library

// Mean red, green and blue (0 to 1) of a grabbed image over the square of half-width `radius`
// around (x, y), clipped to the image.
function mean(image, x, y, radius) {
    let r = 0, g = 0, b = 0, count = 0
    for (let j = Math.max(0, Math.round(y - radius)); j <= Math.min(image.height - 1, Math.round(y + radius)); ++j) {
        for (let i = Math.max(0, Math.round(x - radius)); i <= Math.min(image.width - 1, Math.round(x + radius)); ++i) {
            const c = image.pixel(i, j)
            r += c.r
            g += c.g
            b += c.b
            ++count
        }
    }
    return count > 0 ? { r: r / count, g: g / count, b: b / count } : null
}

// The mean colour around where the view shows a scene point.
function meanAt(view, image, scenePoint, radius) {
    const p = view.mapFrom3DScene(scenePoint)
    return mean(image, p.x, p.y, radius)
}

// How far two colours lie apart, the largest of the three channel differences.
function difference(a, b) {
    return Math.max(Math.abs(a.r - b.r), Math.abs(a.g - b.g), Math.abs(a.b - b.b))
}

function text(c) {
    return c ? "(" + c.r.toFixed(3) + ", " + c.g.toFixed(3) + ", " + c.b.toFixed(3) + ")" : "none"
}
