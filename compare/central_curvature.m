function kappa = central_curvature (phi, h)
  % KAPPA = central_curvature (PHI, H): the mean curvature of PHI's level
  % sets, div (grad PHI / |grad PHI|), by second-order central differences
  % at spacing H on a grid or a volume (the sum of the principal
  % curvatures: 1/r on a circle of radius r, 2/r on a sphere); NaN on the
  % boundary, where the differences would leave the array.
  dims = size (phi);
  kappa = nan (dims);
  I = 2:dims(1) - 1;
  J = 2:dims(2) - 1;
  if (ndims (phi) == 2)
    px = (phi(I + 1, J) - phi(I - 1, J)) / (2 * h);
    py = (phi(I, J + 1) - phi(I, J - 1)) / (2 * h);
    pxx = (phi(I + 1, J) - 2 * phi(I, J) + phi(I - 1, J)) / h ^ 2;
    pyy = (phi(I, J + 1) - 2 * phi(I, J) + phi(I, J - 1)) / h ^ 2;
    pxy = (phi(I + 1, J + 1) - phi(I + 1, J - 1) - phi(I - 1, J + 1) + phi(I - 1, J - 1)) / (4 * h ^ 2);
    kappa(I, J) = (pxx .* py .^ 2 - 2 * px .* py .* pxy + pyy .* px .^ 2) ./ (px .^ 2 + py .^ 2) .^ 1.5;
    return;
  end
  K = 2:dims(3) - 1;
  c = phi(I, J, K);
  px = (phi(I + 1, J, K) - phi(I - 1, J, K)) / (2 * h);
  py = (phi(I, J + 1, K) - phi(I, J - 1, K)) / (2 * h);
  pz = (phi(I, J, K + 1) - phi(I, J, K - 1)) / (2 * h);
  pxx = (phi(I + 1, J, K) - 2 * c + phi(I - 1, J, K)) / h ^ 2;
  pyy = (phi(I, J + 1, K) - 2 * c + phi(I, J - 1, K)) / h ^ 2;
  pzz = (phi(I, J, K + 1) - 2 * c + phi(I, J, K - 1)) / h ^ 2;
  pxy = (phi(I + 1, J + 1, K) - phi(I + 1, J - 1, K) - phi(I - 1, J + 1, K) + phi(I - 1, J - 1, K)) / (4 * h ^ 2);
  pxz = (phi(I + 1, J, K + 1) - phi(I + 1, J, K - 1) - phi(I - 1, J, K + 1) + phi(I - 1, J, K - 1)) / (4 * h ^ 2);
  pyz = (phi(I, J + 1, K + 1) - phi(I, J + 1, K - 1) - phi(I, J - 1, K + 1) + phi(I, J - 1, K - 1)) / (4 * h ^ 2);
  kappa(I, J, K) = ((pyy + pzz) .* px .^ 2 + (pxx + pzz) .* py .^ 2 + (pxx + pyy) .* pz .^ 2 ...
                    - 2 * (px .* py .* pxy + px .* pz .* pxz + py .* pz .* pyz)) ./ (px .^ 2 + py .^ 2 + pz .^ 2) .^ 1.5;
end
