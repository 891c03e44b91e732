// Signs one request with the npm package "oauth-1.0a" (a signer that knows
// nothing of our client) and sends it to the fake store, printing each
// answer as one JSON line: {"status": ..., "body": ..., "query": ...}.
// Argument: one JSON object
//   {method, url (without query), params: [[name, value], ...], key, secret,
//    tamper: {name, value}   changed (or added) after signing,
//    repeat: n               send the same signed request n times,
//    nonce, timestamp        fixed instead of fresh ones,
//    timestampOffset         seconds added to the current time,
//    signOnly: true          print {"signature", "query"} and send nothing}.
'use strict';
const crypto = require('crypto');
const http = require('http');
const OAuth = require('oauth-1.0a');

const job = JSON.parse(process.argv[2]);
const oauth = OAuth({
  consumer: { key: job.key, secret: job.secret },
  signature_method: 'HMAC-SHA1',
  hash_function(base, key) {
    return crypto.createHmac('sha1', key).update(base).digest('base64');
  },
});
if (job.nonce) oauth.getNonce = () => job.nonce;
if (job.timestamp) oauth.getTimeStamp = () => Number(job.timestamp);
else if (job.timestampOffset) oauth.getTimeStamp = () => Math.floor(Date.now() / 1000) + job.timestampOffset;

const data = {};
for (const [name, value] of job.params) data[name] = value;
const signed = oauth.authorize({ url: job.url, method: job.method, data });

const pairs = job.params.map(([name, value]) => [name, value]);
for (const [name, value] of Object.entries(signed)) if (name.startsWith('oauth_')) pairs.push([name, value]);
if (job.tamper) {
  const pair = pairs.find(([name]) => name === job.tamper.name);
  if (pair) pair[1] = job.tamper.value; else pairs.push([job.tamper.name, job.tamper.value]);
}
const query = pairs.map(([n, v]) => oauth.percentEncode(n) + '=' + oauth.percentEncode(String(v))).join('&');
if (job.signOnly) {
  process.stdout.write(JSON.stringify({ signature: signed.oauth_signature, query }) + '\n');
  process.exit(0);
}

const url = new URL(job.url);
function send(left) {
  if (left <= 0) return;
  const req = http.request({
    host: url.hostname, port: url.port, method: job.method, agent: false,
    path: url.pathname + '?' + query,
  }, (res) => {
    let body = '';
    res.setEncoding('utf8');
    res.on('data', (chunk) => { body += chunk; });
    res.on('end', () => {
      process.stdout.write(JSON.stringify({ status: res.statusCode, body, query }) + '\n');
      send(left - 1);
    });
  });
  req.on('error', (e) => {
    process.stdout.write(JSON.stringify({ status: 0, body: String(e), query }) + '\n');
    process.exitCode = 1;
  });
  req.end();
}
send(job.repeat || 1);
