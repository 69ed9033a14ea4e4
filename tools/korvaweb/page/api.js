// The server's routes: reads are GETs, every change a POST carrying the page's anti-forgery
// token. Answers are JSON objects whose `outcome` says what happened.
const forgery = document.querySelector('meta[name="korva-forgery"]').content;

async function answer(response) {
  const type = response.headers.get('Content-Type') || '';
  if (type.startsWith('application/json')) return response.json();
  return { outcome: response.ok ? 'done' : 'failed', message: `The server answered ${response.status}` };
}

export async function get(path) {
  try {
    return await answer(await fetch(path, { headers: { Accept: 'application/json' } }));
  } catch {
    return { outcome: 'failed', message: 'The server cannot be reached' };
  }
}

export async function post(path, body, raw = false) {
  try {
    return await fetch(path, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Korva-Token': forgery },
      body: raw ? body : JSON.stringify(body),
    });
  } catch {
    return null;
  }
}

export async function postJson(path, body, raw = false) {
  const response = await post(path, body, raw);
  if (!response) return { outcome: 'failed', message: 'The server cannot be reached' };
  return answer(response);
}
