// The yardstick of the raster benchmark: @node-escpos/core packing the same picture into its GS v 0 bits.
// Arguments: the peer's install folder, a file of raw RGBA dots, width, height, rounds. Prints the median
// milliseconds of one toRaster(). The peer's Image thresholds every dot when it is made, outside the timing,
// so only its packing is timed, against our thresholding and packing together.
const path = require('path');
const fs = require('fs');
const [peerDir, picture, width, height, rounds] = process.argv.slice(2);
const { Image } = require(path.join(peerDir, 'node_modules', '@node-escpos', 'core'));
const ndarray = require(path.join(peerDir, 'node_modules', 'ndarray'));
const W = Number(width);
const H = Number(height);
const dots = new Uint8Array(fs.readFileSync(picture));
const image = new Image(ndarray(dots, [W, H, 4], [4, 4 * W, 1]));
const times = [];
for (let round = 0; round < Number(rounds); ++round) {
  const start = process.hrtime.bigint();
  const raster = image.toRaster();
  times.push(Number(process.hrtime.bigint() - start) / 1e6);
  if (raster.data.length !== Math.ceil(W / 8) * H) throw new Error('unexpected raster size');
}
times.sort((a, b) => a - b);
console.log(times[Math.floor(times.length / 2)].toFixed(4));
